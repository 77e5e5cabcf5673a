// libFuzzer target: the editor's own editing of a fuzzed diagram file, in one
// hidden main window made at start (offscreen, in a scratch working directory,
// message boxes and dialogs answered by script).
//
// An input is a script and a file: its first byte n, n bytes of operations,
// then the bytes of the diagram file. The file is opened through the window's
// Open command; a file it refuses ends the input. Then each operation is done
// as a user does it, through the window's mouse, key and command entry points:
// a click with the select tool, a drag, the Delete key, a new bond by two
// clicks with the bond tool and the stroke dialog answered, a right click
// (the stroke dialog of a selected bond), an element placed with its tool, the
// model checks, the model-source writer. After every operation the tables keep
// their promises (TablesConsistent). Last, Save As must write the diagram, and
// opening that file again must give the same tables.
#include <QApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "canvas_drawing.h"
#include "diagram_file.h"
#include "document.h"
#include "main_window.h"
#include "model_checks.h"
#include "model_source_writer.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/fs.h"
#include "platform/message_box.h"
#include "resources/bond_templates.h"
#include "selection.h"

namespace {

std::string scratchDir;
MainWindow* window = nullptr;
std::string dialogAnswer;  // the path every file dialog returns

void RemoveScratchDir() {
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(scratchDir, ec);
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) Fail("cannot write " + name);
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// The operation bytes, read one by one; 0 once they are used up.
class Script {
 public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Done() const { return pos_ >= size_; }
    int Next() { return pos_ < size_ ? data_[pos_++] : 0; }

 private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Client points of the canvas as the window shows it unscrolled: below the
// toolbar band, inside the canvas.
struct ClientPoint {
    int x;
    int y;
};

ClientPoint Clamped(int x, int y) {
    x = x < 0 ? 0 : (x >= kCanvasWidth ? kCanvasWidth - 1 : x);
    y = y < kToolbarBand ? kToolbarBand : (y >= kCanvasHeight ? kCanvasHeight - 1 : y);
    return ClientPoint{x, y};
}

// Any point of the canvas, from two bytes.
ClientPoint AnyPoint(Script& s) {
    const int x = s.Next() * kCanvasWidth / 256;
    const int y = kToolbarBand + s.Next() * (kCanvasHeight - kToolbarBand) / 256;
    return Clamped(x, y);
}

// A point on something, from one byte: the centre of an element's box, the
// middle of a bond between its ports, or (no element or bond) any point.
ClientPoint Target(Script& s) {
    const int t = s.Next();
    if (t < 128 && g_elementCount > 0) {
        const Rect& b = g_document.elements[t % g_elementCount].box;
        return Clamped((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    }
    if (t >= 128 && g_bondCount > 0) {
        const BondRecord& b = g_document.bonds[(t - 128) % g_bondCount];
        return Clamped((GetPortX(b.tailSide, b.tailElement) + GetPortX(b.headSide, b.headElement)) / 2,
                       (GetPortY(b.tailSide, b.tailElement) + GetPortY(b.headSide, b.headElement)) / 2);
    }
    return AnyPoint(s);
}

void Press(ClientPoint p) { window->OnLButtonDown(p.x, p.y); }
void Release(ClientPoint p) { window->OnLButtonUp(p.x, p.y); }
void Move(ClientPoint p) { window->OnMouseMove(p.x, p.y); }
void Click(ClientPoint p) {
    Press(p);
    Release(p);
}

// The stroke dialog, should the next operation open it: the stroke at the head
// end or the tail end, then OK or Cancel.
void AnswerStrokeDialog(int choice) {
    plat::dlgscript::Queue("STROKE_SELECT_DIALOG", [choice](plat::Dialog& d) {
        d.Press((choice & 1) ? dlgres::kStrokeAtHeadRadio : dlgres::kStrokeAtTailRadio);
        d.Press((choice & 2) ? plat::IDCANCEL : plat::IDOK);
    });
}

void Operate(Script& s) {
    // A script the operation did not use is not left for the next.
    plat::dlgscript::Begin();
    switch (s.Next() % 8) {
        case 0: {  // select what is under a point
            window->OnCommand(kToolSelect);
            Click(Target(s));
            break;
        }
        case 1: {  // drag an element by steps
            window->OnCommand(kToolSelect);
            Press(Target(s));
            const int steps = 1 + s.Next() % 3;
            ClientPoint p{};
            for (int n = 0; n < steps; ++n) Move(p = AnyPoint(s));
            Release(p);
            break;
        }
        case 2:  // delete the selection
            window->OnKeyDown(plat::VK_DELETE);
            break;
        case 3: {  // a new bond: two clicks with the bond tool, the pointer moved between
            window->OnCommand(kToolBond);
            Click(Target(s));
            Move(AnyPoint(s));
            AnswerStrokeDialog(s.Next());
            Click(Target(s));
            break;
        }
        case 4:  // the right button: the stroke dialog of a selected bond, or the tool switched
            AnswerStrokeDialog(s.Next());
            window->OnRButtonDown(0, kToolbarBand);
            break;
        case 5: {  // an element placed with its tool
            window->OnCommand(ToolOfKind(s.Next() % kKindCount));
            Click(AnyPoint(s));
            break;
        }
        case 6:  // the model checks
            CheckJunctionStrokes(window->View());
            CheckEquationsPresent(window);
            CheckAllConnected(window);
            CheckSharedVariables(window);
            break;
        default:  // the model-source writer
            WriteModelSource();
            break;
    }
}

// The window's Open or Save As command with the file dialog answering name.
void Command(int id, const std::string& name) {
    dialogAnswer = plat::fs::Join(scratchDir, name);
    window->OnCommand(id);
}

std::string Encoded(const char* when) {
    std::string bytes;
    if (!EncodeDiagram(CurrentDiagram(), bytes)) Fail(std::string("the diagram cannot be encoded ") + when);
    return bytes;
}

}  // namespace

// Fontconfig, which the window's fonts load, keeps blocks it never frees; the
// leak checks of new inputs say nothing of them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "diagram-edit-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) std::abort();
    scratchDir = pattern;
    std::atexit(RemoveScratchDir);
    const char ini[] = "[Compiler]\r\nType=0\r\nC_Command=gcc -o temp\r\nF_Command=\r\n"
                       "[Directory]\r\nVrd=None\r\nData=None\r\n";
    WriteFile("vork.ini", reinterpret_cast<const uint8_t*>(ini), sizeof ini - 1);

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "diagram_edit_fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives as long as the process

    plat::msgscript::Begin();
    plat::dlgscript::Begin();
    plat::FileDialog::SetHook([](bool, const plat::FileDialogOptions&) { return plat::fs::ToQString(dialogAnswer); });
    plat::dlgscript::Queue("SELECT_COMPILER", [](plat::Dialog& d) { d.Press(plat::IDOK); });
    window = StartMainWindow(SW_HIDE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1 << 20)) return 0;
    const size_t n = data[0] < size - 1 ? data[0] : size - 1;
    WriteFile("in.VRD", data + 1 + n, size - 1 - n);

    // What the last input left of the pointer's state; Open replaces the rest.
    plat::msgscript::Begin();
    window->OnLButtonUp(0, kToolbarBand);
    g_currentTool = kToolSelect;
    g_scrollX = g_scrollY = 0;
    g_lowestRemovedBond = kNoBondRemovedAtStart;
    g_documentSaved = 1;
    Command(kMenuOpen, "in.VRD");
    // Refused with its message; the diagram and file name of the last input stay.
    if (!plat::msgscript::Records().empty()) return 0;

    std::string why;
    if (!TablesConsistent(&why)) Fail("an opened file breaks the tables' promises: " + why);
    Script script(data + 1, n);
    for (int op = 1; !script.Done(); ++op) {
        Operate(script);
        // The window's events between two of the user's, as the message loop runs them.
        QApplication::processEvents();
        if (!TablesConsistent(&why)) Fail("operation " + std::to_string(op) + " breaks the tables' promises: " + why);
    }

    // Saved, and opened again as it was.
    window->OnLButtonUp(0, kToolbarBand);
    plat::msgscript::Begin();
    g_documentSaved = 0;
    Command(kMenuSaveAs, "out.VRD");
    if (g_documentSaved != 1 || !plat::msgscript::Records().empty()) Fail("Save As did not write the diagram");
    const std::string saved = Encoded("after the edits");
    Command(kMenuOpen, "out.VRD");
    if (g_diagramFileName.empty() || !plat::msgscript::Records().empty()) Fail("the saved file does not open");
    if (Encoded("after opening it again") != saved) Fail("the saved file opens with other tables");
    return 0;
}
