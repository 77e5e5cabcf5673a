/*
 * Edits one element's texts and variable tables, and one bond's initial value, through two modal
 * dialogs that write straight into g_document by reference. ElementParameterDialog fills its
 * controls from the element when it opens. Its add buttons write a new entry into the element at
 * once, so an added variable stays even when the dialog is cancelled. Only OK stores the five
 * texts and clears g_documentSaved. EditInitialValueOfSelectedBond sets
 * g_document.initialValueKind from the kinds at the bond's ends, and InitialValueDialog then names
 * the bond's state from that kind; both entry points act on g_currentIndex and open nothing for an
 * index not in use.
 */
#include "element_dialogs.h"

#include "document.h"
#include "platform/client_view.h"
#include "platform/cp932.h"
#include "platform/dialog.h"
#include "resources/element_dialog_templates.h"

#include <QPlainTextEdit>

#include <cstdio>
#include <string>

namespace {

// Byte capacities of the element's texts (field size - 1).
constexpr std::size_t kVariableNameBytes = sizeof(UsedVariable::name) - 1;
constexpr std::size_t kVariableCommentBytes = sizeof(UsedVariable::comment) - 1;
// 19 bytes, the most that initialValue holds besides its terminating zero.
constexpr std::size_t kInitialValueBytes = sizeof(BondRecord::initialValue) - 1;

// The chosen text is stored as it stands in FeedbackVariable::kind, and the model-source writer
// looks it up by name among its first four output kinds.
const char* const kFeedbackKinds[] = {"Effort", "Flow", "Momentum", "Displacement"};

// ---- ELEMENT_PARAMETER_DIALOG -----------------------------------------------

class ElementParameterDialog : public plat::Dialog {
 public:
  // e_ is the document's slot itself, so every edit below lands in the document directly, with no
  // copy to commit or throw away.
  explicit ElementParameterDialog(int element)
      : plat::Dialog(dlgres::ElementParameterTemplate()), e_(g_document.elements[element]) {}

 protected:
  void OnInit() override { InitElementParameterDialog(); }

  void OnCommand(int id) override {
    switch (id) {
      case plat::IDOK:
        // The texts are stored before End, and the document is marked unsaved only on OK; Cancel
        // leaves the texts as they were but keeps any variables already added.
        StoreElementParameters();
        End(plat::IDOK);
        g_documentSaved = 0;
        break;
      case plat::IDCANCEL: End(plat::IDCANCEL); break;
      case dlgres::kAddUsedButton: AddUsedVariable(); break;
      case dlgres::kDeleteUsedButton: DeleteUsedVariables(); break;
      case dlgres::kAddFeedbackButton: AddFeedbackVariable(); break;
      case dlgres::kDeleteFeedbackButton: DeleteFeedbackVariables(); break;
      default: break;
    }
  }

 private:
  void InitElementParameterDialog() {
    // Choice boxes and lists, in pixels of the client area; nothing chosen at first.
    AddChildPx(dlgres::kUsedTypeCombo, plat::Ctl::Combo, 455, 50, 55, 100);
    ComboAdd(dlgres::kUsedTypeCombo, plat::cp932::FromUtf8("整数"));
    ComboAdd(dlgres::kUsedTypeCombo, plat::cp932::FromUtf8("実数"));
    AddChildPx(dlgres::kFeedbackKindCombo, plat::Ctl::Combo, 518, 253, 95, 100);
    for (const char* kind : kFeedbackKinds) ComboAdd(dlgres::kFeedbackKindCombo, kind);
    AddChildPx(dlgres::kFeedbackBondCombo, plat::Ctl::Combo, 625, 252, 70, 100);
    // The bond choices come from g_bondCount as it stands when the dialog opens.
    ComboAddNumbers(dlgres::kFeedbackBondCombo, g_bondCount);
    AddChildPx(dlgres::kUsedVariableList, plat::Ctl::List, 455, 85, 185, 105);
    ListAddColumn(dlgres::kUsedVariableList, QStringLiteral("型"), 40, Align::Left);
    ListAddColumn(dlgres::kUsedVariableList, QStringLiteral("変数名"), 60, Align::Left);
    ListAddColumn(dlgres::kUsedVariableList, QStringLiteral("コメント"), 85, Align::Left);
    AddChildPx(dlgres::kFeedbackVariableList, plat::Ctl::List, 455, 290, 185, 105);
    ListAddColumn(dlgres::kFeedbackVariableList, QStringLiteral("変数名"), 60, Align::Left);
    ListAddColumn(dlgres::kFeedbackVariableList, QStringLiteral("FB変数"), 85, Align::Left);
    ListAddColumn(dlgres::kFeedbackVariableList, QStringLiteral("ボンド"), 40, Align::Left);

    // The equation field has its scroll bar; the four parameter columns scroll without one.
    SetScrollBar(dlgres::kEquationEdit, Qt::ScrollBarAlwaysOn);
    for (int id : {dlgres::kParameterNamesEdit, dlgres::kParameterValuesEdit, dlgres::kParameterUnitsEdit,
                   dlgres::kParameterCommentsEdit})
      SetScrollBar(id, Qt::ScrollBarAlwaysOff);
    SetByteLimit(dlgres::kUsedNameEdit, kVariableNameBytes);
    SetByteLimit(dlgres::kUsedCommentEdit, kVariableCommentBytes);
    // The feedback name reuses the used-variable limit; both name fields are 10 bytes, so 9 bytes
    // fit either.
    SetByteLimit(dlgres::kFeedbackNameEdit, kVariableNameBytes);

    SetText(dlgres::kEquationEdit, TextOf(e_.equation));
    SetText(dlgres::kParameterNamesEdit, TextOf(e_.parameterNames));
    SetText(dlgres::kParameterValuesEdit, TextOf(e_.parameterValues));
    SetText(dlgres::kParameterUnitsEdit, TextOf(e_.parameterUnits));
    SetText(dlgres::kParameterCommentsEdit, TextOf(e_.parameterComments));
    // Rows are inserted in index order, so row i shows entry i; the delete buttons pass the list
    // together with the array and its count on that basis.
    for (int i = 0; i < e_.usedCount; ++i) {
      const UsedVariable& v = e_.used[i];
      ListInsertRow(dlgres::kUsedVariableList, i, {TextOf(v.type), TextOf(v.name), TextOf(v.comment)});
    }
    for (int i = 0; i < e_.feedbackCount; ++i) {
      const FeedbackVariable& v = e_.feedback[i];
      ListInsertRow(dlgres::kFeedbackVariableList, i, {TextOf(v.name), TextOf(v.kind), TextOf(v.bond)});
    }
    // The focus stays on OK, the first tab stop: Enter at opening accepts the
    // dialog unchanged, where in a column it would start a new line and put every
    // name out of step with its value. A click into a column types there.
  }

  // The five texts, each cut to its field; the fields the dialog does not show are emptied.
  void StoreElementParameters() {
    // GetText already stops at the field's capacity, and StoreText cuts again on a CP932 boundary;
    // for example, equation (2100 bytes) keeps at most 2099.
    StoreText(e_.equation, GetText(dlgres::kEquationEdit, sizeof e_.equation - 1));
    StoreText(e_.parameterNames, GetText(dlgres::kParameterNamesEdit, sizeof e_.parameterNames - 1));
    StoreText(e_.parameterValues, GetText(dlgres::kParameterValuesEdit, sizeof e_.parameterValues - 1));
    StoreText(e_.parameterUnits, GetText(dlgres::kParameterUnitsEdit, sizeof e_.parameterUnits - 1));
    StoreText(e_.parameterComments, GetText(dlgres::kParameterCommentsEdit, sizeof e_.parameterComments - 1));
    // These fields are emptied on every OK, whatever they held before.
    for (auto& text : e_.extraTexts) ZeroBytes(text, sizeof text);
    ZeroBytes(e_.extraText2430, sizeof e_.extraText2430);
    ZeroBytes(e_.extraText2440, sizeof e_.extraText2440);
    ZeroBytes(e_.extraText2450, sizeof e_.extraText2450);
    for (int& flag : e_.checkBoxes) flag = 0;
  }

  // A full table (20 entries) refuses the add.
  void AddUsedVariable() {
    const int type = ComboSelection(dlgres::kUsedTypeCombo);
    const std::string name = GetText(dlgres::kUsedNameEdit, kVariableNameBytes);
    const std::string comment = GetText(dlgres::kUsedCommentEdit, kVariableCommentBytes);
    // A missing type or an empty name refuses the add; an empty comment is accepted. The checks
    // come before the row insert, so the list and the table never get out of step.
    if (type < 0 || name.empty()) return;
    if (e_.usedCount >= kMaxUsedVariables) return;
    // The combo's text is stored, so type holds "整数" or "実数" exactly as listed; the writer
    // compares type against the integer spelling.
    const std::string typeText = ComboText(dlgres::kUsedTypeCombo, type);
    ListInsertRow(dlgres::kUsedVariableList, e_.usedCount, {typeText, name, comment});
    UsedVariable& v = e_.used[e_.usedCount];
    StoreText(v.type, typeText);
    StoreText(v.name, name);
    StoreText(v.comment, comment);
    ++e_.usedCount;
  }

  void DeleteUsedVariables() { ListDeleteSelected(dlgres::kUsedVariableList, e_.used, e_.usedCount); }

  void AddFeedbackVariable() {
    const std::string name = GetText(dlgres::kFeedbackNameEdit, kVariableNameBytes);
    const int kind = ComboSelection(dlgres::kFeedbackKindCombo);
    const int bond = ComboSelection(dlgres::kFeedbackBondCombo);
    // A name, a kind and a bond must all be chosen; nothing is written otherwise.
    if (name.empty() || kind < 0 || bond < 0) return;
    if (e_.feedbackCount >= kMaxFeedbackVariables) return;
    const std::string kindText = ComboText(dlgres::kFeedbackKindCombo, kind);
    // The bond is stored as the combo's text, which is the number shown to the user.
    const std::string bondText = ComboText(dlgres::kFeedbackBondCombo, bond);
    ListInsertRow(dlgres::kFeedbackVariableList, e_.feedbackCount, {name, kindText, bondText});
    FeedbackVariable& v = e_.feedback[e_.feedbackCount];
    StoreText(v.name, name);
    StoreText(v.kind, kindText);
    StoreText(v.bond, bondText);
    ++e_.feedbackCount;
  }

  void DeleteFeedbackVariables() {
    ListDeleteSelected(dlgres::kFeedbackVariableList, e_.feedback, e_.feedbackCount);
  }

  void SetScrollBar(int id, Qt::ScrollBarPolicy policy) {
    // A child that is not a QPlainTextEdit is left untouched.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(Child(id))) edit->setVerticalScrollBarPolicy(policy);
  }

  ElementRecord& e_;
};

// ---- INITIAL_VALUE_DIALOG ---------------------------------------------------

class InitialValueDialog : public plat::Dialog {
 public:
  explicit InitialValueDialog(int bond)
      : plat::Dialog(dlgres::InitialValueTemplate()), bond_(bond), b_(g_document.bonds[bond]) {}

 protected:
  void OnInit() override { InitInitialValueDialog(); }

  void OnCommand(int id) override {
    if (id == plat::IDOK) {
      StoreInitialValue();
      End(plat::IDOK);
    } else if (id == plat::IDCANCEL) {
      End(plat::IDCANCEL);
    }
  }

 private:
  // The state name is written at every opening, whatever button closes the dialog.
  void InitInitialValueDialog() {
    char name[32];
    // For example, bond index 4 with initialValueKind 1 gives "MN5"; with 0 it gives "DP5".
    std::snprintf(name, sizeof name, g_document.initialValueKind == 0 ? "DP%d" : "MN%d", bond_ + 1);
    StoreText(b_.initialName, name);
    // The box is ticked only for a stored 1; any other value leaves the template's state.
    if (b_.hasInitialValue == 1) Check(dlgres::kHasInitialValueCheck, true);
    SetText(dlgres::kInitialValueEdit, TextOf(b_.initialValue));
    // The label with id -1 shows the name just stored.
    AddChildPx(-1, plat::Ctl::Label, 36, 19, 56, 16, plat::cp932::ToQString(TextOf(b_.initialName)));
    // A value in use is edited at once; otherwise the box is ticked first (Space).
    SetInitialFocus(b_.hasInitialValue == 1 ? dlgres::kInitialValueEdit : dlgres::kHasInitialValueCheck);
  }

  // Unchecked: the value text stays as it was.
  void StoreInitialValue() {
    if (IsChecked(dlgres::kHasInitialValueCheck)) {
      b_.hasInitialValue = 1;
      StoreText(b_.initialValue, GetText(dlgres::kInitialValueEdit, kInitialValueBytes));
    } else {
      b_.hasInitialValue = 0;
    }
  }

  int bond_;
  BondRecord& b_;
};

int KindOfElement(int element) {
  // -1 for an end not in use, so that end matches neither C nor I.
  return ElementInUse(element) ? g_document.elements[element].kind : -1;
}

}  // namespace

int RunElementParameterDialog(QWidget* owner) {
  // Without an element in use at g_currentIndex no dialog opens.
  if (!ElementInUse(g_currentIndex)) return plat::IDCANCEL;
  return plat::RunDialog<ElementParameterDialog>(owner, g_currentIndex);
}

void EditInitialValueOfSelectedBond(plat::ClientView* window) {
  // An active selection and a bond in use at g_currentIndex are both required.
  if (g_document.selectionActive == 0) return;
  if (!BondInUse(g_currentIndex)) return;
  const BondRecord& b = g_document.bonds[g_currentIndex];
  const int head = KindOfElement(b.headElement);
  const int tail = KindOfElement(b.tailElement);
  bool open = false;
  // A bond that touches neither a C nor an I, such as R to 1-junction, opens nothing and leaves
  // initialValueKind as it was.
  if (head == kKindC || tail == kKindC) {
    g_document.initialValueKind = 0;
    open = true;
  }
  // Tested second, so a bond between a C and an I carries a momentum.
  if (head == kKindI || tail == kKindI) {
    g_document.initialValueKind = 1;
    open = true;
  }
  // Without a window the dialog has no owner.
  if (open) plat::RunDialog<InitialValueDialog>(window ? window->window() : nullptr, g_currentIndex);
}
