// The run-settings dialogs driven by script: their effects on the document, the
// globals and vork.ini. Each test runs in a fresh current directory.
#include "document.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "resources/dialog_templates.h"
#include "run_settings_dialogs.h"
#include "test_diagram_records.h"
#include "test_full_disk.h"
#include "test_window_fixture.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using plat::Dialog;
namespace script = plat::dlgscript;
using testdoc::AddOutput;

// Fixture shared by every test here: it seeds the numeric texts with known values and marks the
// document saved, so each test can tell which dialog changed what.
class RunSettingsDialogs : public ScriptedEditorTest {
 protected:
  // The four numeric texts get fixed values, so a cancelled numeric dialog can be shown to leave
  // them as they were, and g_documentSaved starts at 1, so a test can see that a dialog did not
  // mark the document modified.
  void SetUp() override {
    ScriptedEditorTest::SetUp();
    std::strcpy(g_document.numeric.startTime, "0.00000E+00");
    std::strcpy(g_document.numeric.endTime, "1.00000E+00");
    std::strcpy(g_document.numeric.timeStep, "1.00000E-05");
    std::strcpy(g_document.numeric.outputPoints, "1000");
    g_documentSaved = 1;
  }
  // The shown hook is cleared after the base teardown, so a hook set by one real-dialog test
  // cannot drive dialogs in a later test.
  void TearDown() override {
    ScriptedEditorTest::TearDown();
    script::SetShownHook({});
  }

  // The file is written relative to the fresh current directory, which is where the compiler
  // dialog reads and writes vork.ini.
  void WriteIni(const QByteArray& content) {
    WriteFileBytes(Path("vork.ini"), content.toStdString());
  }
  // When the file is absent, ReadIni returns the sentinel "<missing>", so an absent file compares
  // unequal to any expected content, including an empty file.
  QByteArray ReadIni() {
    QFile f(plat::fs::ToQString(Path("vork.ini")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  // Formats output entry i as kind/bond, for example "Flow/2", so a whole entry is checked in one
  // comparison.
  static std::string Output(int i) {
    return TextOf(g_document.outputs[i].kindName) + "/" + TextOf(g_document.outputs[i].bondText);
  }

};

// ---- OUT_PUT_SETTING_DIALOG -------------------------------------------------

TEST_F(RunSettingsDialogs, OutputDialogShowsKindsBondsAndTheCurrentList) {
  // With three bonds the bond combo lists "1" to "3", and the single existing output must appear
  // as the list's only row.
  g_bondCount = 3;
  AddOutput("Flow", "3");
  script::Queue("OUT_PUT_SETTING_DIALOG", [](Dialog& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("出力変数の決定"));
    EXPECT_EQ(d.GetTextU(plat::IDOK), QString::fromUtf8("計算開始"));
    EXPECT_EQ(d.GetTextU(plat::IDCANCEL), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(d.GetTextU(dlgres::kAddOutputButton), QString::fromUtf8("追加"));
    EXPECT_EQ(d.GetTextU(dlgres::kDeleteOutputButton), QString::fromUtf8("削除"));
    // The six kinds come in a fixed order, and the other tests choose them by index: 4 is Power
    // and 5 is Energy.
    ASSERT_EQ(d.ComboCount(dlgres::kOutputKindCombo), 6);
    const char* kinds[] = {"Effort", "Flow", "Momentum", "Displacement", "Power", "Energy"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.ComboText(dlgres::kOutputKindCombo, i), kinds[i]);
    ASSERT_EQ(d.ComboCount(dlgres::kOutputBondCombo), 3);
    EXPECT_EQ(d.ComboText(dlgres::kOutputBondCombo, 0), "1");
    EXPECT_EQ(d.ComboText(dlgres::kOutputBondCombo, 2), "3");
    // Neither combo starts with a selection, so Add has nothing to add until the user picks both a
    // kind and a bond.
    EXPECT_EQ(d.ComboSelection(dlgres::kOutputKindCombo), -1);
    EXPECT_EQ(d.ComboSelection(dlgres::kOutputBondCombo), -1);
    EXPECT_EQ(d.Child(dlgres::kOutputKindCombo)->pos(), QPoint(27, 50));
    EXPECT_EQ(d.Child(dlgres::kOutputVariableList)->geometry(), QRect(20, 100, 170, 135));
    auto* list = qobject_cast<QTreeWidget*>(d.Child(dlgres::kOutputVariableList));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->headerItem()->text(0), QString::fromUtf8("出力変数"));
    EXPECT_EQ(list->headerItem()->text(1), QString::fromUtf8("ボンド"));
    EXPECT_EQ(list->columnWidth(0), 100);
    EXPECT_EQ(list->columnWidth(1), 45);
    ASSERT_EQ(d.ListRowCount(dlgres::kOutputVariableList), 1);
    EXPECT_EQ(d.ListText(dlgres::kOutputVariableList, 0, 0), "Flow");
    EXPECT_EQ(d.ListText(dlgres::kOutputVariableList, 0, 1), "3");
    d.Press(plat::IDCANCEL);
  });
  EXPECT_EQ(plat::RunDialog<OutputSettingDialog>(nullptr), plat::IDCANCEL);
}

// Adding writes to g_document at once, the same kind and bond can be added twice, and Delete
// removes every selected row.
TEST_F(RunSettingsDialogs, OutputDialogAddsDuplicatesAndDeletesSelectedRows) {
  g_bondCount = 2;
  AddOutput("Effort", "1");
  script::Queue("OUT_PUT_SETTING_DIALOG", [](Dialog& d) {
    d.ChooseCombo(dlgres::kOutputKindCombo, 5);  // Energy
    d.ChooseCombo(dlgres::kOutputBondCombo, 1);  // 2
    d.Press(dlgres::kAddOutputButton);
    d.Press(dlgres::kAddOutputButton);
    // The starting entry plus two Energy/2 adds gives 3, and this count is read while the dialog
    // is still open.
    EXPECT_EQ(g_document.outputCount, 3);  // changed at once
    d.ChooseCombo(dlgres::kOutputKindCombo, 1);
    d.Press(dlgres::kAddOutputButton);
    ASSERT_EQ(d.ListRowCount(dlgres::kOutputVariableList), 4);
    EXPECT_EQ(d.ListText(dlgres::kOutputVariableList, 3, 0), "Flow");
    // Rows 1 and 2 are the two Energy/2 duplicates, so deleting both leaves Effort/1 and Flow/2.
    d.ListSelect(dlgres::kOutputVariableList, 1, true);
    d.ListSelect(dlgres::kOutputVariableList, 2, true);
    d.Press(dlgres::kDeleteOutputButton);
    ASSERT_EQ(d.ListRowCount(dlgres::kOutputVariableList), 2);
    EXPECT_EQ(d.ListText(dlgres::kOutputVariableList, 1, 0), "Flow");
    d.Press(dlgres::kDeleteOutputButton);  // nothing selected: nothing happens
    EXPECT_EQ(d.ListRowCount(dlgres::kOutputVariableList), 2);
    d.PressEscape();
  });
  EXPECT_EQ(plat::RunDialog<OutputSettingDialog>(nullptr), plat::IDCANCEL);
  // The deletions were already written to the document, so leaving by Escape does not undo them.
  ASSERT_EQ(g_document.outputCount, 2);  // Cancel keeps the changes
  EXPECT_EQ(Output(0), "Effort/1");
  EXPECT_EQ(Output(1), "Flow/2");
  // No step of this test raises a message box.
  EXPECT_TRUE(plat::msgscript::Records().empty());
}

// The first run has no bonds, so the bond combo is empty and a kind alone adds nothing; the second
// run picks only a bond, which also adds nothing.
TEST_F(RunSettingsDialogs, OutputDialogAddsNothingWithoutBothChoicesOrBonds) {
  script::Queue("OUT_PUT_SETTING_DIALOG", [](Dialog& d) {
    EXPECT_EQ(d.ComboCount(dlgres::kOutputBondCombo), 0);  // no bonds
    d.ChooseCombo(dlgres::kOutputKindCombo, 0);
    d.Press(dlgres::kAddOutputButton);
    EXPECT_EQ(d.ListRowCount(dlgres::kOutputVariableList), 0);
    d.PressCloseBox();
  });
  EXPECT_EQ(plat::RunDialog<OutputSettingDialog>(nullptr), plat::IDCANCEL);
  EXPECT_EQ(g_document.outputCount, 0);
  g_bondCount = 1;
  script::Queue("OUT_PUT_SETTING_DIALOG", [](Dialog& d) {
    d.ChooseCombo(dlgres::kOutputBondCombo, 0);  // bond only
    d.Press(dlgres::kAddOutputButton);
    d.Press(plat::IDCANCEL);
  });
  EXPECT_EQ(plat::RunDialog<OutputSettingDialog>(nullptr), plat::IDCANCEL);
  EXPECT_EQ(g_document.outputCount, 0);
}

// The list holds 100 entries: a 101st add is refused, the table never overrun.
TEST_F(RunSettingsDialogs, OutputDialogRefusesThe101stEntry) {
  g_bondCount = 1;
  // The table is pre-filled with one fewer than the limit, so the first Add (Power/1) fills it and
  // the next two presses are refused.
  for (int i = 0; i < kMaxOutputVariables - 1; ++i) AddOutput("Flow", "1");
  script::Queue("OUT_PUT_SETTING_DIALOG", [](Dialog& d) {
    d.ChooseCombo(dlgres::kOutputKindCombo, 4);
    d.ChooseCombo(dlgres::kOutputBondCombo, 0);
    d.Press(dlgres::kAddOutputButton);
    d.Press(dlgres::kAddOutputButton);
    d.Press(dlgres::kAddOutputButton);
    EXPECT_EQ(d.ListRowCount(dlgres::kOutputVariableList), kMaxOutputVariables);
    d.Press(plat::IDCANCEL);
  });
  plat::RunDialog<OutputSettingDialog>(nullptr);
  EXPECT_EQ(g_document.outputCount, kMaxOutputVariables);
  // The last slot holds the one entry that fitted, which shows that the refused presses wrote
  // nothing.
  EXPECT_EQ(Output(kMaxOutputVariables - 1), "Power/1");
}

// The start button runs the model; a model that fails its checks keeps the dialog open.
TEST_F(RunSettingsDialogs, OutputDialogStartButtonStaysOpenWhenTheChecksFail) {
  // A model made of a single C element is used because it fails the run checks, so the start
  // button has to leave the dialog open.
  g_elementCount = 1;
  g_document.elements[0].kind = kKindC;
  g_document.elements[0].number = 1;
  script::Queue("OUT_PUT_SETTING_DIALOG", [](Dialog& d) {
    d.Press(plat::IDOK);
    EXPECT_FALSE(d.Ended());
    // Enter takes the same path as the start button: it runs the checks again and stays open.
    d.PressEnter();
    EXPECT_FALSE(d.Ended());
    d.Press(plat::IDCANCEL);
  });
  EXPECT_EQ(plat::RunDialog<OutputSettingDialog>(nullptr), plat::IDCANCEL);
  // Two presses give two messages, one for each failed check.
  EXPECT_EQ(plat::msgscript::Records().size(), 2u);  // the check's message, once per press
}

// ---- OUT_VARIABLE_DIALOG ----------------------------------------------------

TEST_F(RunSettingsDialogs, ResultNameDialogOpensEmptyAndStoresAtOk) {
  std::strcpy(g_document.outputFileName, "old");
  script::Queue("OUT_VARIABLE_DIALOG", [](Dialog& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("出力ファイル名の入力"));
    EXPECT_EQ(d.GetTextU(dlgres::kResultNameEdit), "");
    // The name dialog has no cancel button, yet Escape and the close box still return IDCANCEL
    // (see the next test).
    EXPECT_EQ(d.Child(plat::IDCANCEL), nullptr);  // no cancel button
    // Ten double-byte characters take 20 bytes; the store keeps at most 19, and 19 would split the
    // tenth character.
    d.SetTextU(dlgres::kResultNameEdit, QString::fromUtf8("結果電圧電圧電圧電圧"));  // 20 bytes
    d.Press(plat::IDOK);
  });
  EXPECT_EQ(plat::RunDialog<OutputFileNameDialog>(nullptr), plat::IDOK);
  EXPECT_EQ(TextOf(g_document.outputFileName), J("結果電圧電圧電圧電"));  // 18 bytes: no half character

  script::Queue("OUT_VARIABLE_DIALOG", [](Dialog& d) {
    d.SetTextU(dlgres::kResultNameEdit, "12345678901234567890");
    d.PressEnter();
  });
  EXPECT_EQ(plat::RunDialog<OutputFileNameDialog>(nullptr), plat::IDOK);
  // Twenty single-byte digits are cut to 19 bytes, the same limit as the double-byte case above.
  EXPECT_EQ(TextOf(g_document.outputFileName), "1234567890123456789");

  script::Queue("OUT_VARIABLE_DIALOG", [](Dialog& d) { d.Press(plat::IDOK); });
  EXPECT_EQ(plat::RunDialog<OutputFileNameDialog>(nullptr), plat::IDOK);
  // OK with an empty field stores an empty name, so the previous name is cleared.
  EXPECT_EQ(TextOf(g_document.outputFileName), "");  // OK with the field empty
}

TEST_F(RunSettingsDialogs, ResultNameDialogEscapeAndCloseBoxKeepTheName) {
  std::strcpy(g_document.outputFileName, "run1");
  script::Queue("OUT_VARIABLE_DIALOG", [](Dialog& d) {
    d.SetTextU(dlgres::kResultNameEdit, "run2");
    d.PressEscape();
  });
  script::Queue("OUT_VARIABLE_DIALOG", [](Dialog& d) {
    d.SetTextU(dlgres::kResultNameEdit, "run3");
    d.PressCloseBox();
  });
  // The two queued scripts are used in order, one for each RunDialog call, and neither stores its
  // typed name.
  EXPECT_EQ(plat::RunDialog<OutputFileNameDialog>(nullptr), plat::IDCANCEL);
  EXPECT_EQ(plat::RunDialog<OutputFileNameDialog>(nullptr), plat::IDCANCEL);
  EXPECT_EQ(TextOf(g_document.outputFileName), "run1");
}

// ---- TIME_STEP_DIALOG -------------------------------------------------------

TEST_F(RunSettingsDialogs, NumericDialogShowsTheTextsAndStoresThemAtOk) {
  // With auto time step on, the step edit is greyed out, but it still shows the document's value.
  g_autoTimeStep = 1;
  std::strcpy(g_document.numeric.timeStep, "2.0E-03");
  script::Queue("TIME_STEP_DIALOG", [](Dialog& d) {
    EXPECT_EQ(d.windowTitle(), "Numerical conditions");
    EXPECT_EQ(d.GetTextU(dlgres::kAutoTimeStepCheck), QString::fromUtf8("自動時間刻みを使用"));
    // GetText reads at most 19 bytes, the same limit the store applies.
    EXPECT_EQ(d.GetText(dlgres::kStartTimeEdit, 19), "0.00000E+00");
    EXPECT_EQ(d.GetText(dlgres::kEndTimeEdit, 19), "1.00000E+00");
    EXPECT_EQ(d.GetText(dlgres::kTimeStepEdit, 19), "2.0E-03");
    EXPECT_EQ(d.GetText(dlgres::kOutputPointsEdit, 19), "1000");
    EXPECT_TRUE(d.IsChecked(dlgres::kAutoTimeStepCheck));
    EXPECT_FALSE(d.IsEnabled(dlgres::kTimeStepEdit));
    d.SetTextU(dlgres::kStartTimeEdit, "0.5");
    d.SetTextU(dlgres::kEndTimeEdit, "abc");  // not validated
    d.SetTextU(dlgres::kTimeStepEdit, "1.0E-04");  // greyed, stored all the same
    // This 20-byte count is cut to 19 bytes when it is stored, just like the result name.
    d.SetTextU(dlgres::kOutputPointsEdit, "12345678901234567890");
    d.Press(plat::IDOK);
  });
  EXPECT_EQ(plat::RunDialog<NumericConditionsDialog>(nullptr), plat::IDOK);
  EXPECT_EQ(TextOf(g_document.numeric.startTime), "0.5");
  EXPECT_EQ(TextOf(g_document.numeric.endTime), "abc");
  EXPECT_EQ(TextOf(g_document.numeric.timeStep), "1.0E-04");
  EXPECT_EQ(TextOf(g_document.numeric.outputPoints), "1234567890123456789");
  EXPECT_EQ(g_autoTimeStep, 1);
  EXPECT_EQ(g_documentSaved, 1);  // the dialog does not mark the document modified
}

// The checkbox writes g_autoTimeStep the moment it is pressed, while the time texts are stored
// only at OK, so Cancel keeps the checkbox change and drops the typed start time.
TEST_F(RunSettingsDialogs, NumericDialogCheckBoxSurvivesCancelWhileTimesAreDropped) {
  g_autoTimeStep = 0;
  script::Queue("TIME_STEP_DIALOG", [](Dialog& d) {
    EXPECT_FALSE(d.IsChecked(dlgres::kAutoTimeStepCheck));
    EXPECT_TRUE(d.IsEnabled(dlgres::kTimeStepEdit));
    d.SetTextU(dlgres::kStartTimeEdit, "5.0");
    d.Press(dlgres::kAutoTimeStepCheck);
    EXPECT_EQ(g_autoTimeStep, 1);  // at once
    // Toggling the checkbox greys or enables the step edit straight away, before OK.
    EXPECT_FALSE(d.IsEnabled(dlgres::kTimeStepEdit));
    d.Press(plat::IDCANCEL);
  });
  EXPECT_EQ(plat::RunDialog<NumericConditionsDialog>(nullptr), plat::IDCANCEL);
  EXPECT_EQ(g_autoTimeStep, 1);
  EXPECT_EQ(TextOf(g_document.numeric.startTime), "0.00000E+00");

  // The second run opens with the box already checked, because the cancelled first run kept its
  // change.
  script::Queue("TIME_STEP_DIALOG", [](Dialog& d) {
    EXPECT_TRUE(d.IsChecked(dlgres::kAutoTimeStepCheck));
    d.Press(dlgres::kAutoTimeStepCheck);
    EXPECT_TRUE(d.IsEnabled(dlgres::kTimeStepEdit));
    d.PressEscape();
  });
  EXPECT_EQ(plat::RunDialog<NumericConditionsDialog>(nullptr), plat::IDCANCEL);
  EXPECT_EQ(g_autoTimeStep, 0);
  EXPECT_EQ(g_documentSaved, 1);
}

TEST_F(RunSettingsDialogs, NumericDialogCutsDoubleByteTextsAtNineteenBytes) {
  script::Queue("TIME_STEP_DIALOG", [](Dialog& d) {
    // "a" plus ten double-byte characters is 1 + 20 = 21 bytes.
    d.SetTextU(dlgres::kStartTimeEdit, QString::fromUtf8("a電圧電圧電圧電圧電圧"));  // 21 bytes
    d.PressCloseBox();
    // The close box ends the numeric dialog, unlike the compiler dialog.
    EXPECT_TRUE(d.Ended());
  });
  EXPECT_EQ(plat::RunDialog<NumericConditionsDialog>(nullptr), plat::IDCANCEL);
  script::Queue("TIME_STEP_DIALOG", [](Dialog& d) {
    d.SetTextU(dlgres::kStartTimeEdit, QString::fromUtf8("a電圧電圧電圧電圧電圧"));
    d.Press(plat::IDOK);
  });
  EXPECT_EQ(plat::RunDialog<NumericConditionsDialog>(nullptr), plat::IDOK);
  // "a" plus nine double-byte characters is exactly 19 bytes, so the cut lands on a character
  // boundary and no half character is stored.
  EXPECT_EQ(TextOf(g_document.numeric.startTime), J("a電圧電圧電圧電圧電"));
}

// ---- SELECT_COMPILER --------------------------------------------------------

TEST_F(RunSettingsDialogs, SelectCompilerWithoutSettingsFileCreatesIt) {
  // g_language is set to 1 beforehand to show that opening the dialog reloads it from the file;
  // with no file present it becomes 0.
  g_language = 1;
  script::Queue("SELECT_COMPILER", [](Dialog& d) {
    EXPECT_EQ(g_language, 0);  // read when it opens
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("コンパイラの選択"));
    EXPECT_EQ(d.GetTextU(dlgres::kCompilerCRadio), "C Langage");
    EXPECT_EQ(d.GetTextU(dlgres::kCompilerFortranRadio), "Fortran");
    EXPECT_TRUE(d.IsChecked(dlgres::kCompilerCRadio));
    EXPECT_FALSE(d.IsChecked(dlgres::kCompilerFortranRadio));
    EXPECT_EQ(d.GetTextU(dlgres::kCCommandEdit), "");
    EXPECT_EQ(d.GetTextU(dlgres::kFortranCommandEdit), "");
    d.Press(plat::IDOK);
  });
  EXPECT_EQ(plat::RunDialog<SelectCompilerDialog>(nullptr), plat::IDOK);
  EXPECT_EQ(g_language, 0);
  // OK creates the file with a Compiler section holding the three keys, using CRLF line ends.
  EXPECT_EQ(ReadIni(), "[Compiler]\r\nType=0\r\nC_Command=\r\nF_Command=\r\n");
}

TEST_F(RunSettingsDialogs, SelectCompilerTypeTwoIsFortranUntilOkWritesOne) {
  // The lowercase section and key names are matched without regard to case; type=2 is shown as
  // Fortran, and the unrelated Extra key sits inside the section.
  WriteIni("[Private]\r\nMode=Advance\r\n[compiler]\r\ntype=2\r\nc_command=gcc -o temp -Wl,--no-as-needed -lm\r\n"
           "Extra=1\r\nF_COMMAND=gfortran -o temp\r\n[Directory]\r\nData=None\r\n");
  script::Queue("SELECT_COMPILER", [](Dialog& d) {
    EXPECT_EQ(g_language, 2);
    EXPECT_TRUE(d.IsChecked(dlgres::kCompilerFortranRadio));
    EXPECT_FALSE(d.IsChecked(dlgres::kCompilerCRadio));
    EXPECT_EQ(d.GetTextU(dlgres::kCCommandEdit), "gcc -o temp -Wl,--no-as-needed -lm");
    EXPECT_EQ(d.GetTextU(dlgres::kFortranCommandEdit), "gfortran -o temp");
    d.Press(plat::IDOK);
  });
  EXPECT_EQ(plat::RunDialog<SelectCompilerDialog>(nullptr), plat::IDOK);
  // OK writes the Fortran radio as 1, even though the file said 2.
  EXPECT_EQ(g_language, 1);
  // The section holds exactly Type, C_Command, F_Command; other sections stay.
  EXPECT_EQ(ReadIni(),
            "[Private]\r\nMode=Advance\r\n[compiler]\r\nType=1\r\nC_Command=gcc -o temp -Wl,--no-as-needed -lm\r\n"
            "F_Command=gfortran -o temp\r\n[Directory]\r\nData=None\r\n");
}

// Choosing a radio does not change g_language until OK is pressed, and the edits are stored as
// typed, with anything past 259 bytes cut off.
TEST_F(RunSettingsDialogs, SelectCompilerOkStoresTheRadioAndTheEdits) {
  WriteIni("[Compiler]\r\nType=1\r\nC_Command=cc\r\nF_Command=f77\r\n");
  script::Queue("SELECT_COMPILER", [](Dialog& d) {
    d.Press(dlgres::kCompilerCRadio);
    EXPECT_EQ(g_language, 1);  // only OK sets it
    d.SetTextU(dlgres::kCCommandEdit, "clang -o temp -lm");
    d.SetTextU(dlgres::kFortranCommandEdit, QString(300, QLatin1Char('x')));
    d.Press(plat::IDOK);
  });
  EXPECT_EQ(plat::RunDialog<SelectCompilerDialog>(nullptr), plat::IDOK);
  EXPECT_EQ(g_language, 0);
  // 300 typed x's are stored as 259.
  EXPECT_EQ(ReadIni(), "[Compiler]\r\nType=0\r\nC_Command=clang -o temp -lm\r\nF_Command=" +
                           QByteArray(259, 'x') + "\r\n");
}

// At every start the dialog rewrites the commands: a command left alone keeps its
// bytes even when they are not UTF-8.
TEST_F(RunSettingsDialogs, SelectCompilerKeepsUntouchedCommandsByteForByte) {
  // The C command holds bytes that are not valid UTF-8; because the edit is never touched, OK
  // writes those same bytes back.
  WriteIni("[Compiler]\r\nType=0\r\nC_Command=cc -I\xE9t\xE9\r\nF_Command=f\r\n");
  script::Queue("SELECT_COMPILER", [](Dialog& d) { d.Press(plat::IDOK); });
  EXPECT_EQ(plat::RunDialog<SelectCompilerDialog>(nullptr), plat::IDOK);
  EXPECT_EQ(ReadIni(), "[Compiler]\r\nType=0\r\nC_Command=cc -I\xE9t\xE9\r\nF_Command=f\r\n");
}

// With no cancel button, only OK ends this dialog.
TEST_F(RunSettingsDialogs, SelectCompilerStaysOpenOnEscapeAndCloseBox) {
  WriteIni("[Compiler]\r\nType=0\r\n");
  script::Queue("SELECT_COMPILER", [](Dialog& d) {
    EXPECT_EQ(d.Child(plat::IDCANCEL), nullptr);  // no cancel button
    d.PressEscape();
    d.PressCloseBox();
    // Pressing a radio does not end the dialog or set g_language.
    d.Press(dlgres::kCompilerFortranRadio);
    EXPECT_FALSE(d.Ended());
    EXPECT_EQ(g_language, 0);
    d.Press(plat::IDOK);
    EXPECT_TRUE(d.Ended());
  });
  EXPECT_EQ(plat::RunDialog<SelectCompilerDialog>(nullptr), plat::IDOK);
  EXPECT_EQ(g_language, 1);
}

// The message record a failed save must produce, in the form that Messages() reports it.
const char kSaveError[] = "ファイルを保存できませんでした． | エラー";

// OK stores the three keys in one write: when it fails at any step, the file keeps
// every byte (no key of the three is half stored), no temporary file is left, the
// failure is shown in an OK box, and the dialog closes with the language chosen.
TEST_F(RunSettingsDialogs, SelectCompilerOkThatCannotWriteReportsAndKeepsTheFile) {
  const QByteArray before =
      "[Directory]\r\nData=/work/Csv/\r\n[Compiler]\r\nType=1\r\nC_Command=cc\r\nF_Command=f77\r\n"
      "[Private]\r\nMode=Advance\r\n";
  // Each pass makes the write fail at a different step of the save, from writing through to the
  // final rename.
  for (plat::fs::WriteStep step : {plat::fs::WriteStep::Write, plat::fs::WriteStep::Flush,
                                   plat::fs::WriteStep::Close, plat::fs::WriteStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    // Message recording is restarted for each step, so each pass counts only its own box.
    plat::msgscript::Begin();
    WriteIni(before);
    script::Queue("SELECT_COMPILER", [step](Dialog& d) {
      d.Press(dlgres::kCompilerCRadio);
      d.SetTextU(dlgres::kCCommandEdit, "clang -o temp -lm");
      // The failure is armed after the edits, so it hits the write that OK triggers.
      plat::fs::FailNextWriteAt(step, "vork.ini");
      d.Press(plat::IDOK);
      EXPECT_TRUE(d.Ended());
    });
    EXPECT_EQ(plat::RunDialog<SelectCompilerDialog>(nullptr), plat::IDOK);
    EXPECT_EQ(Messages(), std::vector<std::string>{kSaveError});
    ASSERT_EQ(plat::msgscript::Records().size(), 1u);
    // The failure is shown in a box with only an OK button.
    EXPECT_EQ(plat::msgscript::Records()[0].flags, plat::MB_OK);
    EXPECT_EQ(ReadIni(), before);
    // Only vork.ini remains in the directory, so no temporary file survives any of the failed
    // steps.
    EXPECT_EQ(DirEntries(cwd_.path()), QStringList{"vork.ini"});
    // The C radio was chosen, so g_language becomes 0 even though the file could not be saved.
    EXPECT_EQ(g_language, 0);
  }
}

// The same on a real full disk: the file keeps its commands whole.
TEST_F(RunSettingsDialogs, SelectCompilerOkOnAFullDiskReportsAndKeepsTheFile) {
  // vork.ini is written before the disk is filled, so the file exists and only the save that OK
  // triggers runs out of space.
  FullDisk disk(Path("disk"), 16);
  SKIP_WITHOUT(disk);
  const std::string before = "[Compiler]\r\nType=0\r\nC_Command=gcc -o temp -Wl,--no-as-needed -lm\r\nF_Command=\r\n";
  WriteFileBytes(disk.Path("vork.ini"), before);
  ASSERT_TRUE(disk.Fill());
  // The current directory moves onto the small disk so that the dialog's relative vork.ini is the
  // file on that disk.
  CurrentDirScope inDisk(disk.Path(""));
  ASSERT_TRUE(inDisk.Entered());
  script::Queue("SELECT_COMPILER", [](Dialog& d) {
    d.Press(dlgres::kCompilerFortranRadio);
    d.SetTextU(dlgres::kFortranCommandEdit, QString(200, QLatin1Char('f')));
    d.Press(plat::IDOK);
  });
  EXPECT_EQ(plat::RunDialog<SelectCompilerDialog>(nullptr), plat::IDOK);
  EXPECT_EQ(Messages(), std::vector<std::string>{kSaveError});
  EXPECT_EQ(ReadFileBytes(disk.Path("vork.ini")), before);
  // Apart from the filler file, only vork.ini is left; no temporary file remains after the failed
  // save.
  EXPECT_EQ(DirEntries(disk.Path("")), (QStringList{"filler", "vork.ini"}));
  EXPECT_EQ(g_language, 1);
}

// The real dialog on the offscreen platform: the Escape key and the close box leave it
// open; Enter is OK.
TEST_F(RunSettingsDialogs, SelectCompilerRealKeysCloseOnlyThroughOk) {
  // Script mode is ended here, so the real dialog runs and the shown hook drives it with key and
  // close events.
  script::End();
  WriteIni("[Compiler]\r\nType=1\r\nC_Command=gcc\r\nF_Command=g77\r\n");
  bool ran = false;
  script::SetShownHook([&ran](Dialog& d) {
    QTest::keyClick(&d, Qt::Key_Escape);
    d.close();
    // Escape and close() leave the dialog visible and not ended; only Return ends it, as OK.
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.Ended());
    ran = true;
    QTest::keyClick(&d, Qt::Key_Return);
  });
  EXPECT_EQ(plat::RunDialog<SelectCompilerDialog>(nullptr), plat::IDOK);
  EXPECT_TRUE(ran);
  EXPECT_EQ(g_language, 1);
  // The file already said Fortran, so OK rewrites the same bytes and sets g_language to 1.
  EXPECT_EQ(ReadIni(), "[Compiler]\r\nType=1\r\nC_Command=gcc\r\nF_Command=g77\r\n");
}

// The real compiler dialog: the focus in the chosen language's command, a long
// command shown from its start and selected whole, and typing held to 259 UTF-8 bytes.
TEST_F(RunSettingsDialogs, SelectCompilerShowsCommandsFromTheStartAndCapsThemAt259Bytes) {
  script::End();
  std::string command = "gcc -o temp -Wl,--no-as-needed -lm ";
  // The 35-byte prefix is padded with 223 x's to 258 bytes, one byte below the 259-byte cap.
  command += std::string(258 - command.size(), 'x');
  WriteIni(QByteArray("[Compiler]\r\nType=0\r\nC_Command=") + command.c_str() + "\r\nF_Command=f\r\n");
  bool ran = false;
  script::SetShownHook([&ran](Dialog& d) {
    // Type=0 chooses C, so the focus lands in the C command edit.
    EXPECT_EQ(d.focusWidget(), d.Child(dlgres::kCCommandEdit));
    auto* edit = qobject_cast<QLineEdit*>(d.Child(dlgres::kCCommandEdit));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_EQ(edit->selectedText(), edit->text());
    // The cursor moves to the end without selecting, so typed text is appended instead of
    // replacing the whole selected command.
    edit->end(false);
    QKeyEvent accent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("é"));
    QApplication::sendEvent(edit, &accent);  // 2 bytes: 260 would not fit
    // "y" brings the command to 259 bytes; the "z" after it does not fit and is dropped.
    QTest::keyClicks(edit, QStringLiteral("yz"));
    EXPECT_EQ(edit->text().size(), 259);
    ran = true;
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_EQ(plat::RunDialog<SelectCompilerDialog>(nullptr), plat::IDOK);
  EXPECT_TRUE(ran);
  // Only "y" is added to the stored command; the é and the z never reach the file.
  EXPECT_EQ(ReadIni(), QByteArray("[Compiler]\r\nType=0\r\nC_Command=") + command.c_str() + "y\r\nF_Command=f\r\n");
}

TEST_F(RunSettingsDialogs, RealNumericDialogEscapeIsCancel) {
  script::End();
  script::SetShownHook([](Dialog& d) {
    // The focus goes to the start time edit so that "9" is typed there, and the click then toggles
    // the checkbox before Escape cancels.
    d.Child(dlgres::kStartTimeEdit)->setFocus();
    QTest::keyClicks(d.Child(dlgres::kStartTimeEdit), "9");
    QTest::mouseClick(d.Child(dlgres::kAutoTimeStepCheck), Qt::LeftButton);
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(plat::RunDialog<NumericConditionsDialog>(nullptr), plat::IDCANCEL);
  // The checkbox change survives Escape because it is written when clicked, while the typed start
  // time is dropped.
  EXPECT_EQ(g_autoTimeStep, 1);
  EXPECT_EQ(TextOf(g_document.numeric.startTime), "0.00000E+00");
}

}  // namespace
