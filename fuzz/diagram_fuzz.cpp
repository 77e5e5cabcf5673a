// libFuzzer target: each input is a diagram file, read from memory without a
// window. A file the reader accepts keeps the records' promises, also once it
// is put into the tables as opening puts it (TablesConsistent); it must be
// written again, and what is written must read back to a diagram that writes
// the very same bytes: nothing read is lost on saving.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "diagram_file.h"
#include "document.h"

namespace {

void Fail(const char* what, const std::string& why = std::string()) {
    std::fprintf(stderr, "%s %s\n", what, why.c_str());
    std::abort();
}

// The diagram in the tables, where it must keep the records' promises.
void InstallAndCheck(const DiagramContent& diagram) {
    ReplaceTables(diagram.elements, diagram.bonds, diagram.kindCounters);
    g_document.outputCount = static_cast<int>(diagram.outputs.size());
    std::string why;
    if (!TablesConsistent(&why)) Fail("an accepted file breaks the tables' promises:", why);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DiagramContent diagram;
    if (!DecodeDiagram(reinterpret_cast<const char*>(data), size, diagram)) return 0;
    InstallAndCheck(diagram);
    std::string saved;
    if (!EncodeDiagram(diagram, saved)) Fail("an accepted file cannot be written");
    DiagramContent reread;
    if (!DecodeDiagram(saved.data(), saved.size(), reread)) Fail("a written file is refused");
    InstallAndCheck(reread);
    std::string again;
    if (!EncodeDiagram(reread, again) || again != saved) Fail("a file read back writes other bytes");
    return 0;
}
