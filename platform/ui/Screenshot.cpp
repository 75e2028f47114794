/*
 * Copies a window's pixels through GDK into a pixbuf and saves that as PNG.
 */
#include "platform/ui/Screenshot.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#include <wx/window.h>

namespace qmr::ui {

bool SaveWindowPng(wxWindow* wnd, const CString& path) {
  if (!wnd) return false;
  GtkWidget* widget = wnd->GetHandle();
  if (!widget) return false;
  // A widget has no GDK window until it is realized, so a window never shown gives false.
  GdkWindow* gw = gtk_widget_get_window(widget);
  if (!gw) return false;
  const int w = gdk_window_get_width(gw);
  const int h = gdk_window_get_height(gw);
  GdkPixbuf* pb = gdk_pixbuf_get_from_window(gw, 0, 0, w, h);
  if (!pb) return false;
  GError* err = nullptr;
  const gboolean ok = gdk_pixbuf_save(pb, path.c_str(), "png", &err, nullptr);
  // The error and the pixbuf belong to us and are released whether or not saving worked.
  if (err) g_error_free(err);
  g_object_unref(pb);
  return ok != FALSE;
}

}  // namespace qmr::ui
