// Dialog templates into windows: every control is created in template order
// (which is also the tab order), placed by sizers, and wired so that what the
// user does reaches the dialog's dispatcher as a notification code.
#include "platform/ui/Builder.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/ui/Text.h"
#include "platform/ui/Wnd.h"

namespace qmr::ui {

// OK and Cancel take the toolkit's stock identifiers so that it knows them as such. Negative
// identifiers all become wxID_ANY, so the original number is lost here and is kept in
// BuiltDialog::idOf instead.
int ToWxId(int id) {
  if (id == IDOK) return wxID_OK;
  if (id == IDCANCEL) return wxID_CANCEL;
  return id < 0 ? wxID_ANY : id;
}

// Undoes ToWxId for OK, Cancel and identifiers from 0 up.
int FromWxId(int wxid) {
  if (wxid == wxID_OK) return IDOK;
  if (wxid == wxID_CANCEL) return IDCANCEL;
  return wxid;
}

namespace {

// What a context-menu signal of the toolkit needs to reach the dialog.
struct MenuHook {
  // Takes the control's identifier and a screen position; true means that the dialog has dealt
  // with the menu.
  std::function<bool(int, int, int)> contextMenu;
  // Shared with the built dialog and tested before each call, since a signal can still arrive when
  // the dialog is no longer to be called.
  std::shared_ptr<bool> alive;
  int id;
};

gboolean OnButtonPress(GtkWidget*, GdkEventButton* ev, gpointer data) {
  auto* hook = static_cast<MenuHook*>(data);
  // GTK reports double and triple clicks as further event types; testing for the plain press keeps
  // one click from asking for the menu again. Button 3 is the right button.
  if (ev->type != GDK_BUTTON_PRESS || ev->button != 3 || !*hook->alive) return FALSE;
  // The toolkit's own edit menu stays closed when the control shows its own.
  return hook->contextMenu(hook->id, static_cast<int>(ev->x_root), static_cast<int>(ev->y_root)) ? TRUE : FALSE;
}

// The request from the keyboard. There is no pointer position to pass on, so -1, -1 stands for it.
gboolean OnPopupMenu(GtkWidget*, gpointer data) {
  auto* hook = static_cast<MenuHook*>(data);
  if (!*hook->alive) return FALSE;
  return hook->contextMenu(hook->id, -1, -1) ? TRUE : FALSE;
}

// Called by GLib when the signal connection goes away. Each connection therefore needs a MenuHook
// of its own: a shared one would be deleted twice.
void FreeHook(gpointer data, GClosure*) { delete static_cast<MenuHook*>(data); }

// A picture of one sign of the numbering formula: 32 high and as wide as the
// sign, drawn on a transparent ground so that it sits on any page colour.
wxBitmap SignPicture(const char* name) {
  const wxString name1 = wxString::FromUTF8(name);
  wxString sign = name1 == "times" ? wxString(wxUniChar(0x00D7)) : name1 == "plus" ? wxString("+")
                                                                 : name1 == "lparen" ? wxString("(")
                                                                 : name1 == "rparen" ? wxString(")")
                                                                                     : wxString("?");
  const wxFont font(wxFontInfo(16).Bold());
  wxSize ext;
  {
    // A memory DC needs a bitmap selected before it can measure text, and the size of the real one
    // is not known yet.
    wxBitmap probe(1, 1);
    wxMemoryDC dc(probe);
    dc.SetFont(font);
    ext = dc.GetTextExtent(sign);
  }
  // Two pixels are left free on either side: a sign 10 wide gives a picture 14 wide with the text
  // at x = 2.
  const int w = ext.x + 4, h = 32;
  wxImage img(w, h);
  img.InitAlpha();
  // InitAlpha starts the picture opaque, so the alpha has to be set to 0 by hand.
  std::memset(img.GetAlpha(), 0, static_cast<size_t>(w) * h);
  wxBitmap bmp(img, 32);
  {
    // The block ends before the bitmap is returned, so that the DCs have let go of it and the
    // drawing is complete.
    wxMemoryDC mem(bmp);
    wxGCDC dc(mem);
    dc.SetFont(font);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.DrawText(sign, (w - ext.x) / 2, (h - ext.y) / 2);
  }
  return bmp;
}

// An edit whose best width is the template's, also below the toolkit's
// default of some 80 pixels of text (short numbers in a row of them).
class ExactWidthText : public wxTextCtrl {
 public:
  ExactWidthText(wxWindow* parent, wxWindowID id, long style, int width)
      : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, style), m_width(width) {
    // Creation cached the toolkit's best size before this class stood.
    InvalidateBestSize();
  }

 protected:
  // Width in pixels from the constructor, height from the toolkit. MakeControl takes the larger of
  // best and template width, so a plain edit with a best width of 80 and a template width of 40
  // stays at 80, while this one comes out at 40.
  wxSize DoGetBestSize() const override { return wxSize(m_width, wxTextCtrl::DoGetBestSize().y); }

 private:
  int m_width;
};

// A group box whose best size is that of its caption and frame. The toolkit's
// own counts in what the box holds as last laid out, so a box once stretched
// would never again be content with less; the sizer around it adds what the
// box holds.
class GroupFrame : public wxStaticBox {
 public:
  GroupFrame(wxWindow* parent, wxWindowID id, const wxString& label) : wxStaticBox(parent, id, label) {
    InvalidateBestSize();
  }
  GroupFrame(wxWindow* parent, wxWindowID id, wxWindow* label) : wxStaticBox(parent, id, label) {
    InvalidateBestSize();
  }

 protected:
  wxSize DoGetBestSize() const override {
    int top = 0, other = 0;
    GetBordersForSizer(&top, &other);
    wxSize label;
    // A caption that is a window of its own is asked for its size; a text caption is measured
    // without its "&", which is not drawn.
    if (m_labelWin)
      label = m_labelWin->GetBestSize();
    else
      label = GetTextExtent(wxControl::RemoveMnemonics(GetLabel()));
    // The caption stands indented on the top line.
    const int indent = ConvertDialogToPixels(wxSize(6, 0)).x;
    return wxSize(label.x + 2 * other + 2 * indent, top + other);
  }
};

// Walks the node tree once, depth first, making windows and sizers together. It lives only for the
// length of BuildControls, so the handlers it binds copy the callbacks and the alive pointer and
// never refer to the builder or the sink. BuiltDialog::alive must therefore point to a flag before
// the first control is made.
class Builder {
 public:
  Builder(wxWindow* dialogWnd, BuiltDialog& out, const BuildSink& sink) : m_dlg(dialogWnd), m_out(out), m_sink(sink) {}

  wxSizer* BuildRoot(const Node& root, wxWindow* parent) {
    wxSizer* s = MakeContainer(root, parent);
    // A radio group is otherwise closed by the start of the next one under the same parent, and
    // the last group has no next one.
    CloseRadioGroups();
    return s;
  }

 private:
  // Horizontal dialog units to pixels. The dialog's font decides, also for controls inside nested
  // boxes, so that equal template sizes come out equal.
  int Dlu(int x) const { return m_dlg->ConvertDialogToPixels(wxSize(x, 0)).x; }
  int DluY(int y) const { return m_dlg->ConvertDialogToPixels(wxSize(0, y)).y; }
  int Gap() const { return Dlu(4); }

  static bool IsContainer(const Node& n) {
    return n.type == NodeType::Row || n.type == NodeType::Column || n.type == NodeType::Grid ||
           n.type == NodeType::Group;
  }

  // Whether a child in a column is stretched to the column's width.
  static bool ExpandsAcross(const Node& n) {
    if (IsContainer(n)) return true;
    if (n.type != NodeType::Control) return false;
    switch (n.kind) {
      case CtrlKind::Edit:
      case CtrlKind::MultiEdit:
      case CtrlKind::DropList:
      case CtrlKind::ListBox:
      case CtrlKind::ReportList:
        return true;
      default:
        return false;
    }
  }

  wxSizer* MakeContainer(const Node& n, wxWindow* parent) {
    switch (n.type) {
      case NodeType::Row: {
        auto* s = new wxBoxSizer(wxHORIZONTAL);
        AddChildren(n, parent, s, wxHORIZONTAL);
        return s;
      }
      case NodeType::Column: {
        auto* s = new wxBoxSizer(wxVERTICAL);
        AddChildren(n, parent, s, wxVERTICAL);
        return s;
      }
      case NodeType::Grid: {
        // A grid without a column count gets two columns, as for label and field.
        auto* s = new wxFlexGridSizer(n.cols > 0 ? n.cols : 2, DluY(2), Gap());
        if (n.growCol >= 0) s->AddGrowableCol(static_cast<size_t>(n.growCol), 1);
        for (const Node& c : n.children) {
          int flags = wxALIGN_CENTER_VERTICAL;
          if (ExpandsAcross(c) && c.kind != CtrlKind::Static) flags = wxEXPAND;
          // Replaces the flags instead of adding to them, because wxEXPAND and an alignment in the
          // same direction exclude each other.
          if (c.style & kAlignRight) flags = wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT;
          AddNode(c, parent, s, flags, 0);
        }
        // Runs after all children are made, since a link needs both windows.
        LinkMnemonics(n, parent);
        return s;
      }
      case NodeType::Group: {
        // The check box must be the first child. It is made before the box, under the same parent,
        // because the box takes it over as its caption.
        if ((n.style & kCheckLabel) && !n.children.empty() && n.children.front().kind == CtrlKind::CheckBox) {
          // The box's caption is a check box of its own.
          wxWindow* label = MakeControl(n.children.front(), parent);
          auto* box = new GroupFrame(parent, ToWxId(n.id), label);
          Record(box, n);
          auto* s = new wxStaticBoxSizer(box, wxVERTICAL);
          // The copy leaves out the caption so that it is not made a second time. Windows are
          // remembered by node address, so the mnemonics of these children must be linked while
          // the copy lives; AddChildren does that before it returns.
          Node rest = n;
          rest.children.erase(rest.children.begin());
          auto* inner = new wxBoxSizer(wxVERTICAL);
          // The children get the box as their parent, not the dialog, so radio buttons inside a
          // group box are also grouped apart from those outside.
          AddChildren(rest, box, inner, wxVERTICAL);
          s->Add(inner, 1, wxEXPAND | wxALL, Dlu(3));
          return s;
        }
        auto* box = new GroupFrame(parent, ToWxId(n.id), ToWx(n.text));
        Record(box, n);
        auto* s = new wxStaticBoxSizer(box, wxVERTICAL);
        // Room between the frame and what it holds.
        auto* inner = new wxBoxSizer(wxVERTICAL);
        AddChildren(n, box, inner, wxVERTICAL);
        s->Add(inner, 1, wxEXPAND | wxALL, Dlu(3));
        return s;
      }
      default:
        return new wxBoxSizer(wxVERTICAL);
    }
  }

  void AddChildren(const Node& n, wxWindow* parent, wxSizer* s, int orient) {
    bool first = true;
    for (const Node& c : n.children) {
      if (c.type == NodeType::Space) {
        // A spacer adds to the usual gap and does not replace it: in a row, a Space of 6 between
        // two controls puts them 6 + 4 = 10 units apart. It also leaves "first" alone, so a
        // control after a leading spacer gets no extra gap.
        s->AddSpacer(orient == wxHORIZONTAL ? Dlu(c.gap) : DluY(c.gap));
        continue;
      }
      if (c.type == NodeType::Stretch) {
        s->AddStretchSpacer(1);
        continue;
      }
      int flags = 0;
      // The share of spare room along the sizer's own direction; stretching across it is decided
      // by the flags below.
      int proportion = (c.style & kExpand) ? 1 : 0;
      if (orient == wxHORIZONTAL) {
        flags = wxALIGN_CENTER_VERTICAL;
        // Assigned, not added: a nested container takes the full height of the row, where a
        // control is centred.
        if (IsContainer(c)) flags = wxEXPAND;
        if (!first) flags |= wxLEFT;
      } else {
        if (ExpandsAcross(c)) flags = wxEXPAND;
        if (c.style & kAlignRight) flags = wxALIGN_RIGHT;
        // Tested last, so kCenter wins over kAlignRight, and both win over stretching.
        if (c.style & kCenter) flags = wxALIGN_CENTER_HORIZONTAL;
        if (!first) flags |= wxTOP;
      }
      // Groups stand further apart than the controls inside them.
      const int rowGap = (n.style & kTight) ? Dlu(1) : Gap();
      // In pixels. A row uses 4 units, or 1 when tight; a column uses 5 above a group and 3 above
      // other items, and kTight does not change that.
      const int border = orient == wxHORIZONTAL ? rowGap : (IsContainer(c) && c.type == NodeType::Group ? DluY(5) : DluY(3));
      AddNode(c, parent, s, flags, proportion, border);
      first = false;
    }
    LinkMnemonics(n, parent);
  }

  // Shared by boxes and grids. AddChildren handles Space and Stretch itself, so those cases are
  // reached from a grid, where the spacer fills a cell.
  void AddNode(const Node& c, wxWindow* parent, wxSizer* s, int flags, int proportion, int border = 0) {
    // Hiding such an item later leaves its place empty instead of moving its neighbours.
    if (c.style & kKeepRoom) flags |= wxRESERVE_SPACE_EVEN_IF_HIDDEN;
    if (c.type == NodeType::Space) {
      s->AddSpacer(Dlu(c.gap));
      return;
    }
    if (c.type == NodeType::Stretch) {
      s->AddStretchSpacer(1);
      return;
    }
    if (IsContainer(c)) {
      wxSizer* inner = MakeContainer(c, parent);
      s->Add(inner, proportion, flags, border);
      // Hidden through the sizer, which reaches the box and what it holds. On a Row, Column or
      // Grid, kHidden has no effect.
      if (c.type == NodeType::Group && (c.style & kHidden)) s->Show(inner, false);
      return;
    }
    wxWindow* w = MakeControl(c, parent);
    if (!w) return;
    s->Add(w, proportion, flags, border);
    // Hidden after it was added, so the sizer keeps an item for it and can give it room once it is
    // shown and laid out again.
    if (c.style & kHidden) {
      w->Hide();
    }
  }

  // Enters a window in the lookup tables of the result. Windows with a negative identifier are
  // absent from byId but are found in the other tables; when an identifier occurs twice, byId
  // keeps the later window.
  void Record(wxWindow* w, const Node& n) {
    if (n.id >= 0) m_out.byId[n.id] = w;
    m_out.styleOf[w] = n.style;
    m_out.idOf[w] = n.id;
    m_out.controls.push_back(w);
    m_windowOf[&n] = w;
    if (n.style & kDisabled) w->Disable();
  }

  // Makes, wires, records and sizes one control, but leaves placing it to the caller. Returns
  // nullptr when the kind has no window of its own.
  wxWindow* MakeControl(const Node& n, wxWindow* parent) {
    const int wid = ToWxId(n.id);
    const wxString text = ToWx(n.text);
    wxWindow* w = nullptr;
    switch (n.kind) {
      case CtrlKind::Static: {
        long st = (n.style & kRight) ? wxALIGN_RIGHT : 0;
        auto* t = new wxStaticText(parent, wid, text, wxDefaultPosition, wxDefaultSize, st);
        w = t;
        break;
      }
      case CtrlKind::Icon: {
        w = new wxStaticBitmap(parent, wid, SignPicture(n.text));
        break;
      }
      case CtrlKind::PushButton:
      case CtrlKind::DefButton: {
        auto* b = new wxButton(parent, wid, text);
        if (n.kind == CtrlKind::DefButton) {
          b->SetDefault();
          m_out.defButton = b;
        }
        Wire(b, n.id, wxEVT_BUTTON, BN_CLICKED);
        w = b;
        break;
      }
      case CtrlKind::CheckBox: {
        auto* b = new wxCheckBox(parent, wid, text);
        Wire(b, n.id, wxEVT_CHECKBOX, BN_CLICKED);
        w = b;
        break;
      }
      case CtrlKind::Radio: {
        // The group before must be closed first: its hidden member joins whichever group is
        // current under the parent, and that changes with the next wxRB_GROUP button.
        if (n.style & kGroup) CloseRadioGroup(parent);
        auto* b = new wxRadioButton(parent, wid, text, wxDefaultPosition, wxDefaultSize,
                                    (n.style & kGroup) ? wxRB_GROUP : 0);
        m_openGroup[parent].push_back(b);
        Wire(b, n.id, wxEVT_RADIOBUTTON, BN_CLICKED);
        w = b;
        break;
      }
      case CtrlKind::Edit:
      case CtrlKind::MultiEdit: {
        long st = 0;
        if (n.kind == CtrlKind::MultiEdit) st |= wxTE_MULTILINE;
        if (n.style & kReadOnly) st |= wxTE_READONLY;
        wxTextCtrl* t = nullptr;
        // Needs a template width, and is limited to single-line edits because multi-line ones take
        // the template's size anyway.
        if ((n.style & kExactWidth) && n.cx > 0 && n.kind == CtrlKind::Edit)
          t = new ExactWidthText(parent, wid, st, Dlu(n.cx));
        else
          t = new wxTextCtrl(parent, wid, wxString(), wxDefaultPosition, wxDefaultSize, st);
        // wxEVT_TEXT also follows SetValue, so a text set by the program that way is notified like
        // typing.
        Wire(t, n.id, wxEVT_TEXT, EN_CHANGE);
        WireFocus(t, n.id);
        HookContextMenu(t, n.id);
        w = t;
        break;
      }
      case CtrlKind::DropList: {
        auto* c = new wxChoice(parent, wid);
        Wire(c, n.id, wxEVT_CHOICE, CBN_SELCHANGE);
        w = c;
        break;
      }
      case CtrlKind::ListBox: {
        long st = wxLB_SINGLE | wxLB_NEEDED_SB;
        if (n.style & kHScroll) st |= wxLB_HSCROLL;
        auto* l = new wxListBox(parent, wid, wxDefaultPosition, wxDefaultSize, 0, nullptr, st);
        {
          // A change that leaves no row selected is a cancelled selection.
          auto alive = m_out.alive;
          auto notify = m_sink.notify;
          const int id = n.id;
          // Bound directly, not through Wire, because the code depends on the selection at the
          // time of the event. The raw pointer is good for as long as the handler exists, since
          // the handler belongs to that same list.
          l->Bind(wxEVT_LISTBOX, [alive, notify, id, l](wxCommandEvent&) {
            if (*alive) notify(id, l->GetSelection() == wxNOT_FOUND ? LBN_SELCANCEL : LBN_SELCHANGE);
          });
        }
        Wire(l, n.id, wxEVT_LISTBOX_DCLICK, LBN_DBLCLK);
        w = l;
        break;
      }
      case CtrlKind::ReportList: {
        long st = wxLC_REPORT | wxBORDER_SUNKEN;
        if (n.style & kSingleSel) st |= wxLC_SINGLE_SEL;
        auto* l = new wxListCtrl(parent, wid, wxDefaultPosition, wxDefaultSize, st);
        // Losing and gaining the selection share one code, so moving it from one row to another
        // can notify twice; the receiver has to look up the current state.
        Wire(l, n.id, wxEVT_LIST_ITEM_SELECTED, LVN_ITEMCHANGED);
        Wire(l, n.id, wxEVT_LIST_ITEM_DESELECTED, LVN_ITEMCHANGED);
        Wire(l, n.id, wxEVT_LIST_COL_CLICK, HDN_ITEMCLICK);
        // A double click anywhere in the rows' window, as the user makes it
        // (activation by the keyboard is not a double click).
        for (wxWindow* child : l->GetChildren()) {
          auto alive = m_out.alive;
          auto notify = m_sink.notify;
          const int id = n.id;
          // Mouse events do not travel up to the parent window, so a handler on the list itself
          // would miss clicks on its inner windows.
          child->Bind(wxEVT_LEFT_DCLICK, [alive, notify, id](wxMouseEvent& ev) {
            ev.Skip();
            if (*alive) notify(id, NM_DBLCLK);
          });
        }
        w = l;
        break;
      }
      // Frames come from Group nodes through MakeContainer; a control node of this kind makes
      // nothing.
      case CtrlKind::GroupBox:
        break;
    }
    if (!w) return nullptr;
    Record(w, n);
    wxSize min = w->GetBestSize();
    // The template can widen a control but not cut its text: with a best width of 75 pixels, a
    // template width of 90 gives 90 and one of 60 gives 75. A width or height of 0 keeps the best
    // size.
    if (n.cx > 0) min.x = std::max(min.x, Dlu(n.cx));
    if (n.cy > 0) min.y = std::max(min.y, DluY(n.cy));
    // Their best size depends on the toolkit's defaults or the contents, so here a template width
    // of 60 pixels gives 60 even when the best is 75.
    if (n.kind == CtrlKind::ReportList || n.kind == CtrlKind::ListBox || n.kind == CtrlKind::MultiEdit) {
      // Lists and multi-line edits are as large as the template says.
      if (n.cx > 0) min.x = Dlu(n.cx);
      if (n.cy > 0) min.y = DluY(n.cy);
    }
    w->SetMinSize(min);
    return w;
  }

  // Sends one event type of a window to the dialog as a fixed code. A template, because each event
  // type has its own event class. The event is not skipped, so handling further up, such as a
  // wxDialog's own closing on OK or Cancel, does not run and the dialog's dispatcher decides.
  template <class Tag>
  void Wire(wxWindow* w, int id, const Tag& type, UINT code) {
    auto alive = m_out.alive;
    auto notify = m_sink.notify;
    w->Bind(type, [alive, notify, id, code](auto& ev) {
      (void)ev;
      if (*alive) notify(id, code);
    });
  }

  // Reports an edit gaining and losing the focus and hands Ctrl+Z to the dialog. Focus events must
  // be skipped, or the toolkit's own focus handling, such as that of the caret, is cut short.
  void WireFocus(wxWindow* w, int id) {
    auto alive = m_out.alive;
    auto focus = m_sink.focus;
    auto undo = m_sink.undoKey;
    w->Bind(wxEVT_SET_FOCUS, [alive, focus, id](wxFocusEvent& ev) {
      ev.Skip();
      if (*alive) focus(id, true);
    });
    w->Bind(wxEVT_KILL_FOCUS, [alive, focus, id](wxFocusEvent& ev) {
      ev.Skip();
      if (*alive) focus(id, false);
    });
    w->Bind(wxEVT_KEY_DOWN, [alive, undo, id](wxKeyEvent& ev) {
      // The modifiers must be Control alone, so Ctrl+Shift+Z goes on to the control. Ctrl+Z is not
      // skipped, which keeps the control's own undo from running as well.
      if (*alive && ev.GetModifiers() == wxMOD_CONTROL && (ev.GetKeyCode() == 'Z' || ev.GetKeyCode() == 'z')) {
        undo(id);
        return;
      }
      ev.Skip();
    });
  }

  void HookContextMenu(wxWindow* w, int id) {
    // Without a callback no signal is connected and the toolkit's own menu appears.
    if (!m_sink.contextMenu) return;
    GtkWidget* widget = w->GetConnectWidget();
    if (!widget) return;
    // The mouse and the keyboard ask for the menu by different signals, so both are connected, to
    // the widget that receives the input.
    g_signal_connect_data(widget, "button-press-event", G_CALLBACK(OnButtonPress),
                          new MenuHook{m_sink.contextMenu, m_out.alive, id}, FreeHook, GConnectFlags(0));
    g_signal_connect_data(widget, "popup-menu", G_CALLBACK(OnPopupMenu),
                          new MenuHook{m_sink.contextMenu, m_out.alive, id}, FreeHook, GConnectFlags(0));
  }

  // Alt and the letter after "&" in a label reach the control after it.
  void LinkMnemonics(const Node& n, wxWindow* parent) {
    (void)parent;
    // Written as i + 1 < size because size - 1 would wrap around for a container without children.
    // The last child needs no visit: nothing follows it.
    for (size_t i = 0; i + 1 < n.children.size(); ++i) {
      const Node& label = n.children[i];
      if (label.type != NodeType::Control || label.kind != CtrlKind::Static) continue;
      if (!std::strchr(label.text, '&')) continue;
      const Node* buddy = nullptr;
      // Further static texts are stepped over, and a container or spacer ends the search. With
      // "&Size", "cm" and an edit as children 0 to 2, label 0 passes over 1 and is linked to 2.
      for (size_t j = i + 1; j < n.children.size(); ++j) {
        const Node& c = n.children[j];
        if (c.type != NodeType::Control) break;
        if (c.kind == CtrlKind::Static) continue;
        buddy = &c;
        break;
      }
      if (!buddy) continue;
      wxWindow* lw = FindLast(label);
      wxWindow* bw = FindLast(*buddy);
      if (!lw || !bw) continue;
      GtkWidget* lg = lw->GetHandle();
      // The connect widget is the one that can take the focus, which for a composite control need
      // not be its outer handle.
      if (lg && GTK_IS_LABEL(lg)) gtk_label_set_mnemonic_widget(GTK_LABEL(lg), bw->GetConnectWidget());
    }
  }

  wxWindow* FindLast(const Node& n) {
    auto it = m_windowOf.find(&n);
    return it == m_windowOf.end() ? nullptr : it->second;
  }

  // A group that ends gets one more member, hidden, which is checked when the
  // group shows none of its own members checked.
  void CloseRadioGroup(wxWindow* parent) {
    auto it = m_openGroup.find(parent);
    if (it == m_openGroup.end() || it->second.empty()) return;
    // Made without wxRB_GROUP, so it joins the group of the radio buttons just before it. It is
    // neither recorded nor wired: the dialog finds it through noneMember, and checking it sends no
    // notification.
    auto* none = new wxRadioButton(parent, wxID_ANY, wxString(" "));
    none->Hide();
    for (wxRadioButton* rb : it->second) m_out.noneMember[rb] = none;
    // An emptied list makes a second call return early, so a group never gets two hidden members.
    it->second.clear();
  }
  void CloseRadioGroups() {
    std::vector<wxWindow*> parents;
    for (auto& [p, members] : m_openGroup) parents.push_back(p);
    for (wxWindow* p : parents) CloseRadioGroup(p);
  }

  wxWindow* m_dlg;
  BuiltDialog& m_out;
  const BuildSink& m_sink;
  // The radio buttons of the group still open under each parent; kept per parent because the
  // toolkit groups siblings.
  std::unordered_map<wxWindow*, std::vector<wxRadioButton*>> m_openGroup;
  // Keyed by address, so nodes must not move between the making of their windows and
  // LinkMnemonics.
  std::unordered_map<const Node*, wxWindow*> m_windowOf;
};

}  // namespace

// Fills an existing window from a template: builds the tree, puts a margin around it, then fixes
// the least size. The order matters, as the sizer can tell its minimum only once all controls are
// in it.
void BuildControls(const DialogTemplate& tmpl, wxWindow* parent, BuiltDialog& out, const BuildSink& sink) {
  out.root = parent;
  Builder b(parent, out, sink);
  wxSizer* content = b.BuildRoot(tmpl.root, parent);
  auto* outer = new wxBoxSizer(wxVERTICAL);
  // Converted once, horizontally, so the margin is the same number of pixels on all four sides.
  const int margin = parent->ConvertDialogToPixels(wxSize(7, 0)).x;
  outer->Add(content, 1, wxEXPAND | wxALL, margin);
  parent->SetSizer(outer);
  const wxSize least = parent->ConvertDialogToPixels(wxSize(tmpl.cx, tmpl.cy));
  // Taken separately for width and height: a template of 400 by 300 and controls needing 420 by
  // 280 give 420 by 300.
  const wxSize min(std::max(least.x, outer->GetMinSize().x), std::max(least.y, outer->GetMinSize().y));
  parent->SetMinSize(min);
  // Laid out at once at its least size: a window laid out smaller than its
  // controls need, even for a moment, squeezes them below what they can show.
  parent->SetSize(min);
  // Called explicitly because SetSize need not send a size event when the size stays the same.
  parent->Layout();
}

}  // namespace qmr::ui
