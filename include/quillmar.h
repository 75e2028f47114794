/* quillmar: the NC post-processor library's public C interface.
 *
 * Finding and linking. The library is installed as libquillmar.so.MAJOR.MINOR.PATCH
 * with the SONAME libquillmar.so.MAJOR (the one a program loads) and the link
 * libquillmar.so for building. A host either links it:
 *
 *     cc host.c $(pkg-config --cflags --libs quillmar)        (quillmar.pc)
 *
 *     find_package(Quillmar 1 REQUIRED)                       (CMake)
 *     target_link_libraries(host PRIVATE Quillmar::quillmar)
 *
 * and calls the functions below by name, or loads it at run time with
 * dlopen("libquillmar.so.1", RTLD_NOW) and finds each function by its plain
 * name with dlsym. Outside the standard folders, set PKG_CONFIG_PATH to
 * PREFIX/lib/pkgconfig, CMAKE_PREFIX_PATH to PREFIX, and LD_LIBRARY_PATH (or
 * an rpath) to PREFIX/lib.
 *
 * Calling. A job: Qmr_ClearTuning, one Qmr_ReadTuneLine for every line of the
 * tuning file, the job data (Qmr_SetFileName, Qmr_SetOutputName, ...), the
 * geometry (Qmr_StartMain, Qmr_AddLine, Qmr_AddArc, ..., Qmr_StartSub and its
 * elements, or Qmr_OpenCF2File), Qmr_End to generate; then for every buffer n
 * from 1 to Qmr_GetNumOfBuffers: Qmr_SetCurBuffer(n) and Qmr_GetOutputBuffer
 * while Qmr_CurBufferHasMoreData says 1, writing the entries one after the
 * other; Qmr_Clear at the end. All entry points run on the host's thread, one
 * call at a time, and return 0; none reports a failure (the generation writes
 * its messages into the program as comments when the tuning asks for it).
 *
 * Texts. Wide text is wchar_t (UTF-32 on Linux); inside, the library keeps
 * Windows-1252 and a character it cannot hold becomes "?". Text coming back
 * through a wchar_t** is a new BSTR (a length-prefixed wide string made by the
 * library) that the host owns and frees with QmrBstrFree, once, also when it
 * is empty; QmrBstrLen gives its length (an entry may hold NUL characters). An
 * out parameter is overwritten, never freed. A NULL text argument reads as
 * empty.
 *
 * Lengths are millimetres and angles radians unless a comment says otherwise.
 * An element's type is its tool number; the sign of an arc's radius gives its
 * direction (greater than 0: clockwise).
 */
#ifndef QUILLMAR_H
#define QUILLMAR_H

#include <wchar.h>

#if defined(__GNUC__) || defined(__clang__)
#define QMR_API __attribute__((visibility("default")))
#else
#define QMR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Returned text (BSTR) ------------------------------------------------ */

/* A new BSTR holding a copy of text (up to its NUL); NULL for NULL or when
 * memory runs out. */
QMR_API wchar_t* QmrBstrAlloc(const wchar_t* text);
/* Frees a BSTR returned by this library; NULL is fine. */
QMR_API void QmrBstrFree(wchar_t* bstr);
/* Number of characters of a BSTR (it may hold NUL characters); 0 for NULL. */
QMR_API unsigned int QmrBstrLen(const wchar_t* bstr);

/* ---- Tuning lines and clearing ------------------------------------------- */

/* Appends the start of a long tuning line; the next Qmr_ReadTuneLine or
 * Qmr_ReadTuneLineIgnoreRTDDefs joins it in front of its line. */
QMR_API int Qmr_AddToTunelineBuffer(const wchar_t* part);
/* Reads one tuning line (run-time data definition lines included). */
QMR_API int Qmr_ReadTuneLine(const wchar_t* line);
/* Reads one tuning line; of the definition lines only "UPD" and "DATASETDEF" act. */
QMR_API int Qmr_ReadTuneLineIgnoreRTDDefs(const wchar_t* line);
/* The whole tuning, definition lines first, every line followed by 0x08. */
QMR_API int Qmr_GetTuning(wchar_t** tuning);
/* The first key of the typed tuning items; "" when there are none. */
QMR_API int Qmr_GetStartKey(wchar_t** key);
/* The tuning line of key and the key after it ("" after the last); both ""
 * when key is not in the tuning (keys are case-sensitive). */
QMR_API int Qmr_GetNextTuneLine(const wchar_t* key, wchar_t** line, wchar_t** nextKey);
/* Deletes the typed tuning items; the run-time data definition stays. */
QMR_API int Qmr_ClearTuning(void);
/* Deletes the library's whole job state; the next call starts afresh. */
QMR_API int Qmr_Clear(void);

/* ---- Job data ------------------------------------------------------------- */

/* Name of the tuning file (the word "@TuneFile"); the file is not read. */
QMR_API int Qmr_SetTuningFileName(const wchar_t* path);
/* Name of the drawing ("@CADFile"). */
QMR_API int Qmr_SetFileName(const wchar_t* name);
/* Name of the NC output ("@OutputFile"). */
QMR_API int Qmr_SetOutputName(const wchar_t* name);
/* Name of the material file ("@MaterialFile"). */
QMR_API int Qmr_SetMaterialFile(const wchar_t* name);
/* The run-time data set the generation uses ("@DataSetName"). */
QMR_API int Qmr_SetDataSetName(const wchar_t* dataset);
/* The tune menu pick ("@TuneMenuPick"); also the first part of the name of the
 * record of last-used run-time data values. */
QMR_API int Qmr_SetTuneMenuPick(const wchar_t* pick);
/* Date text ("@Date"). */
QMR_API int Qmr_SetDate(const wchar_t* date);
/* Time text ("@Time"). */
QMR_API int Qmr_SetTime(const wchar_t* time);
/* Date and time in one text split at its first "-": date before, time after. */
QMR_API int Qmr_SetDateTime(const wchar_t* dateTime);
/* Size of the blank. */
QMR_API int Qmr_SetBlankSize(double sizeX, double sizeY);
/* Output in inches (not 0) or millimetres when the tuning chooses the unit
 * automatically; call before Qmr_SetRotaryRadius. */
QMR_API int Qmr_SetAutoUnitsToInches(int inches);
/* Radius of the rotary axis, in inches when automatic inch output is set. */
QMR_API int Qmr_SetRotaryRadius(double radius);
/* Not 0: only the main program is written, its includes expanded in place. */
QMR_API int Qmr_SetTileToOutput(short tile);
/* The value of Qmr_SetTileToOutput. */
QMR_API int Qmr_GetTileToOutput(short* tile);
/* Position the generation moves to at the end. */
QMR_API int Qmr_SetFinalPosition(double x, double y);
/* No final move (the position stays stored). */
QMR_API int Qmr_SetNullFinalPos(void);

/* ---- Geometry -------------------------------------------------------------- */

/* Deletes all programs and starts the main program: its name, reference point
 * and side and grain flags. */
QMR_API int Qmr_StartMain(const wchar_t* name, double refX, double refY, int side, int grain);
/* Starts a sub-program; it receives the following elements. */
QMR_API int Qmr_StartSub(const wchar_t* name, double refX, double refY, int side, int grain);
/* A straight cut from (startX, startY) to (endX, endY) in the current program. */
QMR_API int Qmr_AddLine(short type, short lineType, double cutWidth, double startX, double startY, double endX,
                        double endY, double bridgeWidth, short bridgeNum);
/* An arc cut about (centerX, centerY); radius > 0 is clockwise. */
QMR_API int Qmr_AddArc(short type, short lineType, double cutWidth, double startX, double startY, double endX,
                       double endY, double centerX, double centerY, double radius, double bridgeWidth, short bridgeNum);
/* A text, kept only in the main program. len1, angle2 and len2 are kept but
 * not used. */
QMR_API int Qmr_AddText(short type, short lineType, double x1, double y1, double x2, double y2, double len1,
                        double rotation, double angle2, double len2, double height, const wchar_t* text);
/* A placement of the sub-program name at (x, y), rotated by angle and
 * mirrored in X and/or Y (not 0). */
QMR_API int Qmr_AddInclude(const wchar_t* name, double x, double y, double x2, double y2, double angle, int mirrorX,
                           int mirrorY);
/* Replaces the geometry by that of a CFF2 die-layout file. */
QMR_API int Qmr_OpenCF2File(const wchar_t* path);

/* ---- Generation and output ------------------------------------------------ */

/* Generates the whole NC program into the output buffers (one per segment);
 * the last buffer is then current. */
QMR_API int Qmr_End(void);
/* Number of output buffers (file segments). */
QMR_API int Qmr_GetNumOfBuffers(short* count);
/* Makes buffer number (1 to the count) current; other numbers change nothing. */
QMR_API int Qmr_SetCurBuffer(short number);
/* 1 when the current buffer holds another entry, else 0. */
QMR_API int Qmr_CurBufferHasMoreData(int* hasMore);
/* Takes the next entry of the current buffer: a block with its delimiter, or a
 * dwell marker; "" when there is none. */
QMR_API int Qmr_GetOutputBuffer(wchar_t** entry);
/* "IODWELL": an entry that equals or begins with it marks a dwell. */
QMR_API int Qmr_GetIODwellStr(wchar_t** marker);

/* ---- Run-time data ---------------------------------------------------------- */

/* Reads the run-time data definition file; its expressions wait for the host. */
QMR_API int Qmr_ReadRTDDefFromFile(const wchar_t* path);
/* Takes the next expression to evaluate; isText = 1 for a text expression,
 * 0 for a real one. "" (isText untouched) when none is left. */
QMR_API int Qmr_GetNextRTDExpr(wchar_t** expression, int* isText);
/* Gives the host's value of an expression. */
QMR_API int Qmr_SetRTDExprValue(const wchar_t* expression, const wchar_t* value);
/* Reads the definition file again with the given expression values in place. */
QMR_API int Qmr_UpdateDefaultValuesForExpressions(const wchar_t* path);
/* The definition file named by the last Qmr_UpdateDefaultValuesForExpressions. */
QMR_API int Qmr_GetNameTuneFileForRTDDef(wchar_t** path);
/* Empties the run-time data values (the definition stays). */
QMR_API int Qmr_ClearRunTimeData(void);

/* ---- Dialogs ---------------------------------------------------------------- */

/* The modal tuning editor (lengths in inches when inchDisplay is not 0; the
 * default caption when caption is empty); ok = 1 after OK, else 0. */
QMR_API int Qmr_DisplayTuningDialog(int inchDisplay, const wchar_t* caption, int* ok);
/* The run-time data dialog for the definition file defFile (the tuning's own
 * when empty), dataset preselected, values saved under keyPrefix;
 * chosenDataset = the dataset chosen, "" after Cancel. */
QMR_API int Qmr_DisplayRTDataDlg(const wchar_t* defFile, const wchar_t* dataset, const wchar_t* keyPrefix,
                                 wchar_t** chosenDataset);
/* With more than one output buffer: lets the user choose the current one. */
QMR_API int Qmr_DisplayLoadSegmentDialog(void);

#ifdef __cplusplus
}
#endif

#endif /* QUILLMAR_H */
