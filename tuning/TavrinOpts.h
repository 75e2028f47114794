// The tuning of one NC dialect: the typed store plus the run-time data
// definition, read and written through one stream of tuning lines, and the
// option getters the generator shares. Every getter states its default.
#pragma once

#include <memory>

#include "platform/CString.h"
#include "platform/Types.h"
#include "tuning/KVItemContainer.h"
#include "tuning/RunTimeDataDef.h"

class CTavrinOpts : public CKVItemContainer {
 public:
  CTavrinOpts();
  ~CTavrinOpts() override;

  // Nothing changes the tuning while a generation runs, and the generator
  // asks the same derived questions (tool prefixes, whether placed
  // sub-programs are rotated or mirrored, tool offsets) for every element.
  // While a scope is open the answers are remembered; they are dropped when
  // the store changes all the same, and when the outermost scope closes.
  class CMemoScope {
   public:
    explicit CMemoScope(const CTavrinOpts& opts);
    ~CMemoScope();
    CMemoScope(const CMemoScope&) = delete;
    CMemoScope& operator=(const CMemoScope&) = delete;

   private:
    const CTavrinOpts& m_opts;
  };

  // The definition's reader first, then the typed-item reader; TRUE when
  // either took the line. mode: RTD_MODE_TUNING or RTD_MODE_TUNING_IGNORE.
  virtual BOOL ParseTuneLine(const CString& line, int mode);
  // The definition's lines, then the items' lines sorted in among them.
  BOOL WriteLines(CStringList& lines) const override;
  // Empties the definition and the items. DeleteMap alone keeps the definition.
  void RemoveAll() override;

  CRunTimeDataDef* GetRunTimeDataDef() { return &m_rtdDef; }
  const CRunTimeDataDef* GetRunTimeDataDef() const { return &m_rtdDef; }

  BOOL IsStartEndOnBlock() const;
  BOOL IsSubsInAbs() const;
  BOOL IsArcByRad() const;
  BOOL IsArcBySub() const;
  BOOL IsAx1NotRotary() const;
  BOOL UseSubRotations() const;
  BOOL UseSubMirrors() const;
  BOOL IsTangential(const CString& prefix) const;
  BOOL IsTangential180Sym(const CString& prefix) const;
  BOOL IsFlyUsed(const CString& toolPrefix) const;
  double GetFlyMaxAngDeviation(const CString& toolPrefix) const;
  // Millimetres; both 0 unless the tool asks for an offset and placed
  // sub-programs are neither rotated nor mirrored.
  void GetToolOffset(const CString& prefix, double& ax1, double& ax2) const;
  int GetIntOr(const CString& key, int nDefault) const;
  int GetAx1NDec(BOOL bInches) const;
  int GetAx2NDec(BOOL bInches) const;
  double GetAx1Factor(BOOL bInches) const;
  double GetAx2Factor(BOOL bInches) const;
  int GetLinearNDec(BOOL bInches) const;
  double GetLinearFactor(BOOL bInches) const;
  double GetAx1Resolution(BOOL bInches) const;
  double GetAx2Resolution(BOOL bInches) const;
  double GetLinearResolution(BOOL bInches) const;
  // The key prefix of a tool's settings: "T<n>_" for a defined tool (its
  // physical tool's with bPhysical), else "T_" with a default tool, else "".
  void GetToolPrefix(CString& prefix, int tool, BOOL bPhysical) const;
  // The same prefix without a copy: the remembered text while a scope is
  // open, else scratch, made for the call.
  const CString& ToolPrefixRef(int tool, BOOL bPhysical, CString& scratch) const;

  CRunTimeDataDef m_rtdDef;

 private:
  BOOL BoolOr(const CString& key, BOOL def) const;
  double RealOr(const CString& key, double def) const;
  BOOL ComputeUseSubRotations() const;
  BOOL ComputeUseSubMirrors() const;
  void ComputeToolPrefix(CString& prefix, int tool, BOOL bPhysical) const;

  struct Memo;
  // The remembered answers while a scope is open and the store is unchanged;
  // null otherwise.
  Memo* ActiveMemo() const {
    if (m_nMemoScopes <= 0) return nullptr;
    if (m_pMemo && m_nMemoVersion == GetVersion()) return m_pMemo.get();
    return RenewMemo();
  }
  Memo* RenewMemo() const;  // a fresh memo for the store's version
  mutable std::unique_ptr<Memo> m_pMemo;
  mutable unsigned long long m_nMemoVersion = 0;  // the version m_pMemo is for
  mutable int m_nMemoScopes = 0;
};

// "T_" for a negative tool (the default tool), else "T<tool>_".
CString MakeToolPrefix(int tool);
// "{text}" with bParenCurly, "(text)" with bParenRound, else "[text]".
CString WrapInParens(const CTavrinOpts* opts, const CString& text);
// 1.0 for 4545 decimals, else 10^-nDec (by repeated squaring).
double ResolutionForNDec(int nDec);
