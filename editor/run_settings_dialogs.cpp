/*
 * Four settings dialogs, each a plat::Dialog built from its template, whose OnInit fills the
 * controls and whose OnCommand acts on the pressed id. Three of them work on the global
 * g_document: the output variables, the result name and the four numeric-condition texts. The
 * compiler dialog reads and writes the [Compiler] section of the settings file and sets
 * g_language. OK in the output dialog hands the dialog to RunFromDiagram, which ends it itself.
 * The other dialogs store their fields before End(IDOK), and Cancel stores nothing except the auto
 * time-step flag.
 */
#include "run_settings_dialogs.h"

#include "document.h"
#include "model_source_writer.h"
#include "resources/dialog_templates.h"
#include "run_pipelines.h"
#include "settings.h"

#include "platform/message_box.h"

#include <QString>

#include <string>

// ---- OUT_PUT_SETTING_DIALOG -------------------------------------------------

OutputSettingDialog::OutputSettingDialog() : plat::Dialog(dlgres::OutputSettingTemplate()) {}

void OutputSettingDialog::OnInit() { InitOutputSettingDialog(); }

// OK does not call End here: RunFromDiagram ends the dialog with 1 after a run and leaves it open
// when a check fails.
void OutputSettingDialog::OnCommand(int id) {
  switch (id) {
    case plat::IDOK: RunFromDiagram(*this); break;
    case plat::IDCANCEL: End(plat::IDCANCEL); break;
    case dlgres::kAddOutputButton: AddOutputVariable(); break;
    case dlgres::kDeleteOutputButton: DeleteOutputVariables(); break;
    default: break;
  }
}

// The bond combo is filled by ComboAddNumbers from g_bondCount. The list rows are inserted in
// table order, so row i stands for g_document.outputs[i], which the add and delete handlers rely
// on.
void OutputSettingDialog::InitOutputSettingDialog() {
  AddChildPx(dlgres::kOutputKindCombo, plat::Ctl::Combo, 27, 50, 110, 120);
  for (const char* kind : kOutputKindNames) ComboAdd(dlgres::kOutputKindCombo, kind);
  AddChildPx(dlgres::kOutputBondCombo, plat::Ctl::Combo, 147, 50, 70, 200);
  ComboAddNumbers(dlgres::kOutputBondCombo, g_bondCount);
  AddChildPx(dlgres::kOutputVariableList, plat::Ctl::List, 20, 100, 170, 135);
  ListAddColumn(dlgres::kOutputVariableList, QStringLiteral("出力変数"), 100, Align::Left);
  ListAddColumn(dlgres::kOutputVariableList, QStringLiteral("ボンド"), 45, Align::Center);
  for (int i = 0; i < g_document.outputCount; ++i) {
    const OutputVariable& v = g_document.outputs[i];
    ListInsertRow(dlgres::kOutputVariableList, i, {TextOf(v.kindName), TextOf(v.bondText)});
  }
}

void OutputSettingDialog::AddOutputVariable() {
  const int kind = ComboSelection(dlgres::kOutputKindCombo);
  const int bond = ComboSelection(dlgres::kOutputBondCombo);
  if (kind < 0 || bond < 0) return;
  DiagramDocument& d = g_document;
  if (d.outputCount >= kMaxOutputVariables) return;  // the table is full: refused
  const std::string kindText = ComboText(dlgres::kOutputKindCombo, kind);
  const std::string bondText = ComboText(dlgres::kOutputBondCombo, bond);
  // The row goes in at index outputCount, the end of both list and table, and the count grows only
  // after the texts are stored. For example, with 3 outputs the new row is row 3, its texts go to
  // outputs[3], and the count becomes 4.
  ListInsertRow(dlgres::kOutputVariableList, d.outputCount, {kindText, bondText});
  StoreText(d.outputs[d.outputCount].kindName, kindText);
  StoreText(d.outputs[d.outputCount].bondText, bondText);
  ++d.outputCount;
}

void OutputSettingDialog::DeleteOutputVariables() {
  // The list, the table and its count go into one call, keeping row i and outputs[i] matched.
  ListDeleteSelected(dlgres::kOutputVariableList, g_document.outputs, g_document.outputCount);
}

// ---- OUT_VARIABLE_DIALOG ----------------------------------------------------

OutputFileNameDialog::OutputFileNameDialog() : plat::Dialog(dlgres::OutputFileNameTemplate()) {}

void OutputFileNameDialog::OnInit() {
  // The limit is the field size minus one, leaving room for the terminator: a 32-byte field would
  // accept 31 bytes.
  SetByteLimit(dlgres::kResultNameEdit, sizeof g_document.outputFileName - 1);
  SetInitialFocus(dlgres::kResultNameEdit);
}

void OutputFileNameDialog::OnCommand(int id) {
  // The name is stored before End. Cancel leaves the stored name as it was.
  if (id == plat::IDOK) {
    StoreOutputFileName();
    End(plat::IDOK);
  } else if (id == plat::IDCANCEL) {
    End(plat::IDCANCEL);
  }
}

void OutputFileNameDialog::StoreOutputFileName() {
  StoreText(g_document.outputFileName, GetText(dlgres::kResultNameEdit));
}

// ---- TIME_STEP_DIALOG -------------------------------------------------------

NumericConditionsDialog::NumericConditionsDialog() : plat::Dialog(dlgres::NumericConditionsTemplate()) {}

void NumericConditionsDialog::OnInit() {
  const NumericConditions& n = g_document.numeric;
  SetByteLimit(dlgres::kStartTimeEdit, sizeof n.startTime - 1);
  SetByteLimit(dlgres::kEndTimeEdit, sizeof n.endTime - 1);
  SetByteLimit(dlgres::kTimeStepEdit, sizeof n.timeStep - 1);
  SetByteLimit(dlgres::kOutputPointsEdit, sizeof n.outputPoints - 1);
  FillNumericConditionsDialog();
  // Only the value 1 counts as automatic; any other value shows the box unchecked with the step
  // field enabled.
  const bool automatic = g_autoTimeStep == 1;
  Check(dlgres::kAutoTimeStepCheck, automatic);
  Enable(dlgres::kTimeStepEdit, !automatic);
  SetInitialFocus(dlgres::kStartTimeEdit);
}

void NumericConditionsDialog::OnCommand(int id) {
  // Every id passes through here before the switch, not only OK and Cancel, so the flag and the
  // greyed step field follow the box on any command.
  CopyAutoTimeStep();
  if (id == plat::IDOK) {
    StoreNumericConditions();
    End(plat::IDOK);
    CopyAutoTimeStep();
  } else if (id == plat::IDCANCEL) {
    End(plat::IDCANCEL);
  }
}

void NumericConditionsDialog::FillNumericConditionsDialog() {
  const NumericConditions& n = g_document.numeric;
  SetText(dlgres::kStartTimeEdit, TextOf(n.startTime));
  SetText(dlgres::kEndTimeEdit, TextOf(n.endTime));
  SetText(dlgres::kTimeStepEdit, TextOf(n.timeStep));
  SetText(dlgres::kOutputPointsEdit, TextOf(n.outputPoints));
}

// The greyed step field is stored too.
void NumericConditionsDialog::StoreNumericConditions() {
  NumericConditions& n = g_document.numeric;
  // The byte limits set in OnInit keep each edit within the size of the field it is stored into.
  StoreText(n.startTime, GetText(dlgres::kStartTimeEdit));
  StoreText(n.endTime, GetText(dlgres::kEndTimeEdit));
  StoreText(n.timeStep, GetText(dlgres::kTimeStepEdit));
  StoreText(n.outputPoints, GetText(dlgres::kOutputPointsEdit));
}

// The check box is copied into the flag at every command, so a change survives CANCEL.
void NumericConditionsDialog::CopyAutoTimeStep() {
  // For example, a checked box sets the flag to 1 and greys the step field; an unchecked box sets
  // 0 and enables it.
  const bool on = IsChecked(dlgres::kAutoTimeStepCheck);
  g_autoTimeStep = on ? 1 : 0;
  Enable(dlgres::kTimeStepEdit, !on);
}

// ---- SELECT_COMPILER --------------------------------------------------------

SelectCompilerDialog::SelectCompilerDialog() : plat::Dialog(dlgres::SelectCompilerTemplate()) {}

// The commands are settings values (file-system bytes); one left unchanged is written
// back as the bytes read.
void SelectCompilerDialog::OnInit() {
  const std::string path = SettingsPath();
  // A missing Type reads as 0, so the C radio is checked.
  g_language = ReadCompilerType(path);
  SetByteLimit(dlgres::kCCommandEdit, kRunCommandBytes, Encoding::Utf8);
  SetByteLimit(dlgres::kFortranCommandEdit, kRunCommandBytes, Encoding::Utf8);
  // Any nonzero type selects Fortran, the same rule WriteCompilerSettings uses when it writes
  // Type=1.
  Check(dlgres::kCompilerFortranRadio, g_language != 0);
  Check(dlgres::kCompilerCRadio, g_language == 0);
  SetText(dlgres::kCCommandEdit, ReadCompilerCommand(path, 0));
  SetText(dlgres::kFortranCommandEdit, ReadCompilerCommand(path, 1));
  // Focus goes to the command edit of the language in use.
  SetInitialFocus(g_language == 0 ? dlgres::kCCommandEdit : dlgres::kFortranCommandEdit);
}

// Only OK closes the dialog; Escape and the close box do nothing. A settings
// file that cannot be written is reported and kept as it was; the dialog
// closes all the same and the language still takes the choice.
void SelectCompilerDialog::OnCommand(int id) {
  if (id != plat::IDOK) return;
  // Anything but the C radio, including no radio checked, gives type 1.
  const int type = IsChecked(dlgres::kCompilerCRadio) ? 0 : 1;
  if (!WriteCompilerSettings(SettingsPath(), type, GetText(dlgres::kCCommandEdit),
                             GetText(dlgres::kFortranCommandEdit)))
    plat::MessageBox(this, QStringLiteral("ファイルを保存できませんでした．"), QStringLiteral("エラー"), plat::MB_OK);
  // The language is set after the write attempt, whether or not the write succeeded.
  g_language = type;
  End(plat::IDOK);
}
