// The job-data and geometry entry points: what the host tells about the job,
// and the programs with their elements. Nothing is generated here.
#include <cstdint>

#include "host/EntryFrame.h"

namespace {

// Used for the rotary radius only; the other lengths in these entry points are passed on as the
// host gives them.
constexpr double kMmPerInch = 25.4;

}  // namespace

extern "C" {

// ---- Job data

QMR_API int Qmr_SetTuningFileName(const wchar_t* path) {
  // Only the path is stored here; the file is not opened by this call. Like the other texts, it is
  // converted to Windows-1252, and NULL stores an empty text.
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.m_ctl.m_strTuneFile = qmr::ArgText(path); });
}

QMR_API int Qmr_SetFileName(const wchar_t* name) {
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.m_ctl.m_strCADFile = qmr::ArgText(name); });
}

QMR_API int Qmr_SetOutputName(const wchar_t* name) {
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.m_ctl.m_strOutputName = qmr::ArgText(name); });
}

QMR_API int Qmr_SetMaterialFile(const wchar_t* name) {
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.m_ctl.m_strMaterialFile = qmr::ArgText(name); });
}

QMR_API int Qmr_SetDataSetName(const wchar_t* dataset) {
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.m_ctl.m_strDataSetName = qmr::ArgText(dataset); });
}

QMR_API int Qmr_SetTuneMenuPick(const wchar_t* pick) {
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.m_ctl.m_strTuneMenuPick = qmr::ArgText(pick); });
}

QMR_API int Qmr_SetDate(const wchar_t* date) {
  // Goes through the manager's setter rather than straight into a control field, as the time does;
  // Qmr_SetDateTime uses the same two setters.
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.SetDate(qmr::ArgText(date)); });
}

QMR_API int Qmr_SetTime(const wchar_t* time) {
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.SetTime(qmr::ArgText(time)); });
}

QMR_API int Qmr_SetDateTime(const wchar_t* dateTime) {
  return qmr::WithManager([&](CTavrinMgr& mgr) {
    // Split at the first "-" only: "2009-12-14 10:30" gives "2009" and "12-14 10:30".
    const CString text = qmr::ArgText(dateTime);
    const int dash = text.Find('-');
    // Without a dash the whole text is the date, and the time is set to empty so that one from an
    // earlier call does not stay beside the new date.
    if (dash < 0) {
      mgr.SetDate(text);
      mgr.SetTime(CString());
    } else {
      mgr.SetDate(text.Left(dash));
      // The dash itself is dropped. A text that starts with one, such as "-10:30", gives an empty
      // date and the time "10:30".
      mgr.SetTime(text.Mid(dash + 1));
    }
  });
}

QMR_API int Qmr_SetBlankSize(double sizeX, double sizeY) {
  return qmr::WithManager([&](CTavrinMgr& mgr) {
    // Both sizes are stored as given, with no conversion from inches.
    mgr.m_ctl.m_dBlankX = sizeX;
    mgr.m_ctl.m_dBlankY = sizeY;
  });
}

QMR_API int Qmr_SetAutoUnitsToInches(int inches) {
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.SetAutoUnitsToInches(inches); });
}

// The unit is read at the moment of this call, so the host must choose the units first. A radius
// of 2 is stored as 50.8 when m_bAutoInches is set and as 2 when it is not.
QMR_API int Qmr_SetRotaryRadius(double radius) {
  // The host gives the radius in its own unit; the field is in millimetres.
  return qmr::WithManager(
      [&](CTavrinMgr& mgr) { mgr.m_ctl.m_dRotaryRadius = mgr.m_ctl.m_bAutoInches ? radius * kMmPerInch : radius; });
}

QMR_API int Qmr_SetTileToOutput(short tile) {
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.m_ctl.m_nTile = tile; });
}

QMR_API int Qmr_GetTileToOutput(short* tile) {
  // The low 16 bits of the stored value.
  return qmr::WithManager([&](CTavrinMgr& mgr) {
    // SetOutValue casts the 16 bits back to short, so a stored -1 passes through 65535 and reaches
    // the host as -1. A null pointer receives nothing, and the host's variable stays untouched if
    // no manager can be made.
    qmr::SetOutValue(tile, static_cast<std::uint16_t>(static_cast<unsigned int>(mgr.m_ctl.m_nTile)));
  });
}

QMR_API int Qmr_SetFinalPosition(double x, double y) {
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.m_ctl.SetFinalPosition(x, y); });
}

QMR_API int Qmr_SetNullFinalPos(void) {
  // No final move; the stored position stays.
  return qmr::WithManager([](CTavrinMgr& mgr) { mgr.m_ctl.m_bFinalPos = FALSE; });
}

// ---- Geometry

QMR_API int Qmr_StartMain(const wchar_t* name, double refX, double refY, int side, int grain) {
  // The element calls below carry no program name, so the order of the calls is all that can tie
  // an element to its main or sub program: start the program first, then add its elements.
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.m_geom.StartMain(qmr::ArgText(name), refX, refY, side, grain); });
}

QMR_API int Qmr_StartSub(const wchar_t* name, double refX, double refY, int side, int grain) {
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.m_geom.StartSub(qmr::ArgText(name), refX, refY, side, grain); });
}

QMR_API int Qmr_AddLine(short type, short lineType, double cutWidth, double startX, double startY, double endX,
                        double endY, double bridgeWidth, short bridgeNum) {
  return qmr::WithManager([&](CTavrinMgr& mgr) {
    // Type, line type and bridge data go to the geometry unchanged; nothing is checked or
    // converted at this level.
    mgr.m_geom.AddLine(type, lineType, cutWidth, startX, startY, endX, endY, bridgeWidth, bridgeNum);
  });
}

QMR_API int Qmr_AddArc(short type, short lineType, double cutWidth, double startX, double startY, double endX,
                       double endY, double centerX, double centerY, double radius, double bridgeWidth,
                       short bridgeNum) {
  return qmr::WithManager([&](CTavrinMgr& mgr) {
    // The centre and the radius both come from the host and are passed on side by side; neither is
    // worked out from the other here.
    mgr.m_geom.AddArc(type, lineType, cutWidth, startX, startY, endX, endY, centerX, centerY, radius, bridgeWidth,
                      bridgeNum);
  });
}

QMR_API int Qmr_AddText(short type, short lineType, double x1, double y1, double x2, double y2, double len1,
                        double rotation, double angle2, double len2, double height, const wchar_t* text) {
  return qmr::WithManager([&](CTavrinMgr& mgr) {
    // Characters of the text that Windows-1252 cannot hold arrive in the geometry as '?'.
    mgr.m_geom.AddText(type, lineType, x1, y1, x2, y2, len1, rotation, angle2, len2, height, qmr::ArgText(text));
  });
}

QMR_API int Qmr_AddInclude(const wchar_t* name, double x, double y, double x2, double y2, double angle, int mirrorX,
                           int mirrorY) {
  return qmr::WithManager(
      [&](CTavrinMgr& mgr) { mgr.m_geom.AddInclude(qmr::ArgText(name), x, y, x2, y2, angle, mirrorX, mirrorY); });
}

QMR_API int Qmr_OpenCF2File(const wchar_t* path) {
  // An exception thrown while reading ends in WithManager, and the host gets 0 as after a
  // successful read.
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.ReadCF2File(qmr::ArgText(path)); });
}

}  // extern "C"
