/*
 * Holds the single editor document and its global state, and keeps the element and bond tables in
 * step. Elements are placed at a click and numbered per kind, and bonds are appended between free
 * sides. Removing either one shifts the later records down and renumbers every index that pointed
 * past it. Whole tables can be cleared or replaced and then checked by TablesInRange and
 * TablesConsistent. All of these share g_document, g_elementCount, g_bondCount and g_kindCounters.
 * A new record is filled in the slot at the current count, and the count is raised only
 * afterwards.
 */
#include "document.h"

#include "platform/cp932.h"
#include "platform/fs.h"
#include "settings.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

DiagramDocument g_document;

int g_currentTool = kToolSelect;
int g_elementCount = 0;
int g_bondCount = 0;
int g_kindCounters[kKindCount] = {};
int g_currentIndex = 0;
int g_startX = 0;
int g_startY = 0;
int g_strokeBond = 0;
int g_scrollX = 0;
int g_scrollY = 0;
int g_language = 0;
int g_advanceMode = 0;
std::string g_startDirectory;
int g_elementDragging = 0;
int g_bondDrawing = 0;
int g_documentSaved = 0;
int g_autoTimeStep = 0;
int g_canvasWidth = 0;
int g_canvasHeight = 0;
Rect g_canvasRect;

namespace {

// The vector is built on first use, so a hook registered from another static object's constructor
// never finds it unbuilt.
std::vector<void (*)()>& ResetHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

}  // namespace

// Zeroes the document record by record, then the globals, and only then runs the hooks in
// registration order, so every hook sees the reset state. The canvas size and g_canvasRect are
// left as they were.
void ResetEditorState() {
  DiagramDocument& d = g_document;
  d.occupiedRegion = plat::Region();
  d.spareRegion = plat::Region();
  d.selectionRect = Rect();
  // Record by record: a whole document is too large for a temporary on the stack.
  for (ElementRecord& e : d.elements) e = ElementRecord{};
  d.numeric = NumericConditions{};
  ZeroBytes(d.outputFileName, sizeof d.outputFileName);
  d.outputCount = 0;
  for (OutputVariable& o : d.outputs) o = OutputVariable{};
  d.initialValueKind = 0;
  for (BondRecord& b : d.bonds) b = BondRecord{};
  d.strokeHeadElement = 0;
  d.strokeTailElement = 0;
  d.selectedIndex = 0;
  d.selectionActive = 0;
  d.selectionIsElement = 0;

  g_currentTool = kToolSelect;
  g_elementCount = 0;
  g_bondCount = 0;
  for (int& c : g_kindCounters) c = 0;
  g_currentIndex = 0;
  g_startX = 0;
  g_startY = 0;
  g_strokeBond = 0;
  g_scrollX = 0;
  g_scrollY = 0;
  g_language = 0;
  g_advanceMode = 0;
  g_startDirectory.clear();
  g_elementDragging = 0;
  g_bondDrawing = 0;
  g_documentSaved = 0;
  g_autoTimeStep = 0;
  for (auto hook : ResetHooks()) hook();
}

EditorResetHook::EditorResetHook(void (*function)()) { ResetHooks().push_back(function); }

// Copies at most capacity - 1 bytes and zero-fills the rest of the field, so the field always ends
// in a zero byte. For example, with capacity 3 and the text 'a' followed by a lead and a trail
// byte, the result is keep = 1 because 1 + 2 > 2, and bytes 1 and 2 become zero. memmove lets
// field and text overlap.
void StoreTextBytes(char* field, std::size_t capacity, const char* text, std::size_t length) {
  if (capacity == 0) return;
  // Cut to capacity - 1 bytes without splitting a double-byte character.
  std::size_t keep = 0;
  while (keep < length) {
    // A lead byte in the last position has no trail byte to pair with, so it is counted alone.
    std::size_t step = (plat::cp932::IsLeadByte(static_cast<unsigned char>(text[keep])) && keep + 1 < length) ? 2 : 1;
    if (keep + step > capacity - 1) break;
    keep += step;
  }
  std::memmove(field, text, keep);
  std::memset(field + keep, 0, capacity - keep);
}

void ZeroBytes(void* address, std::size_t count) { std::memset(address, 0, count); }

// Sets the empty-region state, the canvas rectangle and the default numeric condition texts, then
// reads the settings file. The four advance directories are filled only when the advance mode read
// from the settings is 1. The element and bond tables are not touched here.
void InitDocumentAndSettings() {
  DiagramDocument& d = g_document;
  // New, empty regions; whatever the old ones held is released with them.
  d.occupiedRegion = plat::Region();
  d.spareRegion = plat::Region();
  d.selectionActive = 0;
  // g_canvasWidth and g_canvasHeight must already be set, or the rectangle is built from their old
  // values.
  g_canvasRect = Rect{0, 0, g_canvasWidth, g_canvasHeight};
  StoreText(d.numeric.startTime, "0.00000E+00");
  StoreText(d.numeric.endTime, "1.00000E+00");
  StoreText(d.numeric.timeStep, "1.00000E-05");
  StoreText(d.numeric.outputPoints, "1000");
  d.outputCount = 0;

  g_startDirectory = plat::fs::CurrentDir();
  const std::string path = SettingsPath();
  g_advanceMode = ReadAdvanceMode(path);
  FillDefaultDirectory("Directory", "Vrd", "Vrd", path);
  FillDefaultDirectory("Directory", "Data", "Csv", path);
  if (g_advanceMode == 1) {
    FillDefaultDirectory("Directory", "Par", "Advance/Par", path);
    FillDefaultDirectory("Directory", "C", "Advance/C", path);
    FillDefaultDirectory("Directory", "F", "Advance/F", path);
    FillDefaultDirectory("Directory", "VRK", "Advance/VRK", path);
  }
}

// Fills kind, number, width, height and box into the slot at g_elementCount, but does not raise
// the count; AppendElementAt does that after InitNewElement. Returns 0 on a full table, a tool
// that is not an element, or a box that meets the occupied region. In those cases nothing is
// written and no counter changes.
int PlaceElement(int clientX, int clientY) {
  // The table is full: refused like an overlapping box, never written past.
  if (!InElementTable(g_elementCount)) return 0;
  if (g_currentTool < kToolFirstElement || g_currentTool > kToolLastElement) return 0;
  const int kind = KindOfTool(g_currentTool);
  const bool numbered = g_currentTool < kToolFirstJunction;

  // The width follows the counter before the number is chosen.
  int width = static_cast<int>(g_fontHeight * kLabelWidthFactors[kind]);
  // With a counter of 9, counter + 1 is 10, so the wider 0.8 share is used even if a lower number
  // is reused below.
  if (numbered) width += static_cast<int>(g_fontHeight * (g_kindCounters[kind] + 1 < 10 ? 0.4 : 0.8));
  const int height = g_fontHeight;
  // The box is centred on the click in scrolled canvas coordinates. For example, clientX 100 with
  // g_scrollX 2, g_scrollUnit 10 and width 40 gives left = 100 + 20 - 20 = 100.
  const int left = clientX + g_scrollX * g_scrollUnit - width / 2;
  const int top = clientY + g_scrollY * g_scrollUnit - height / 2;
  if (g_document.occupiedRegion.IntersectsRect(left, top, left + width, top + height)) return 0;

  int number = 0;
  // Takes the lowest number from 1 to the counter that no element of this kind holds. With the
  // counter at 3 and numbers 1 and 3 taken, 2 is chosen and the counter stays at 3.
  for (int n = 1; n <= g_kindCounters[kind] && number == 0; ++n) {
    bool taken = false;
    for (int i = 0; i < g_elementCount && !taken; ++i)
      taken = g_document.elements[i].kind == kind && g_document.elements[i].number == n;
    if (!taken) number = n;
  }
  // The counter grows only when there is no gap below it.
  if (number == 0) number = ++g_kindCounters[kind];

  ElementRecord& e = g_document.elements[g_elementCount];
  e.kind = kind;
  e.number = number;
  e.width = width;
  e.height = height;
  e.box = Rect{left, top, left + width, top + height};
  return 1;
}

// Prepares the slot PlaceElement just filled, so both must run with the same g_currentTool for the
// numbered flag to agree with the width. portBond and portIsHead are not reset here; they count
// only where portInUse is 1.
void InitNewElement() {
  if (!InElementTable(g_elementCount)) return;
  ElementRecord& e = g_document.elements[g_elementCount];
  for (int s = 0; s < kPortSides; ++s) {
    e.portInUse[s] = 0;
    e.portPartner[s] = -1;
  }
  e.numbered = g_currentTool < kToolFirstJunction ? 1 : 0;
  for (int& c : e.checkBoxes) c = 0;
  ClearElementTexts(g_elementCount);
  e.usedCount = 0;
  e.feedbackCount = 0;
  e.staleMark = 0;
}

// Also resets the used and feedback counts and the experimental-data flag.
void ClearElementTexts(int element) {
  if (!InElementTable(element)) return;
  ElementRecord& e = g_document.elements[element];
  ZeroBytes(e.parameterNames, sizeof e.parameterNames);
  ZeroBytes(e.parameterValues, sizeof e.parameterValues);
  ZeroBytes(e.parameterUnits, sizeof e.parameterUnits);
  ZeroBytes(e.parameterComments, sizeof e.parameterComments);
  ZeroBytes(e.extraTexts, sizeof e.extraTexts);
  ZeroBytes(e.extraText2430, sizeof e.extraText2430);
  ZeroBytes(e.extraText2440, sizeof e.extraText2440);
  ZeroBytes(e.equation, sizeof e.equation);
  // A stale slot's counts may hold anything; never reach past the tables.
  const int used = e.usedCount < 0 ? 0 : (e.usedCount > kMaxUsedVariables ? kMaxUsedVariables : e.usedCount);
  for (int k = 0; k < used; ++k) e.used[k] = UsedVariable{};
  const int fed =
      e.feedbackCount < 0 ? 0 : (e.feedbackCount > kMaxFeedbackVariables ? kMaxFeedbackVariables : e.feedbackCount);
  for (int k = 0; k < fed; ++k) e.feedback[k] = FeedbackVariable{};
  e.usedCount = 0;
  e.feedbackCount = 0;
  e.hasExpData = 0;
}

// Works on the slot at g_bondCount. AppendBond calls it before raising the count, so the slot is
// still the new bond's.
void InitBondSlot() {
  if (!InBondTable(g_bondCount)) return;
  BondRecord& b = g_document.bonds[g_bondCount];
  for (int& r : b.reserved) r = 0;
  b.hasInitialValue = 0;
  ZeroBytes(b.initialName, sizeof b.initialName);
  StoreText(b.initialValue, "0.0000000E+00");
}

void DeleteRegions() {
  g_document.occupiedRegion.Clear();
  g_document.spareRegion.Clear();
}

// ---- the element and bond tables ----------------------------------------------

namespace {

bool IsSide(int s) { return s >= 0 && s < kPortSides; }

// Only the in-use flag and the bond index are reset; partner and head flag keep their old values.
void FreeSide(int element, int side) {
  if (!ElementInUse(element) || !IsSide(side)) return;
  ElementRecord& e = g_document.elements[element];
  e.portInUse[side] = 0;
  e.portBond[side] = -1;
}

// Checks nothing. AppendBond validates the element and side before calling.
void SetSide(int element, int side, int bond, int partner, int isHead) {
  ElementRecord& e = g_document.elements[element];
  e.portInUse[side] = 1;
  e.portPartner[side] = partner;
  e.portIsHead[side] = isHead;
  e.portBond[side] = bond;
}

}  // namespace

// Returns the new element's index, or -1 when PlaceElement refuses.
int AppendElementAt(int clientX, int clientY) {
  if (PlaceElement(clientX, clientY) != 1) return -1;
  InitNewElement();
  return g_elementCount++;
}

// Links two free sides of two different elements in use. The tail's side gets head flag 0 and the
// head's side gets 1, and each side names the other element as partner. For example, tail 2 side 0
// and head 5 side 1 with four bonds give bond 4, and element 2 side 0 then holds partner 5, head
// flag 0 and bond 4.
int AppendBond(int tail, int tailSide, int head, int headSide) {
  const int k = g_bondCount;
  if (!InBondTable(k) || !ElementInUse(tail) || !ElementInUse(head) || tail == head) return -1;
  if (!IsSide(tailSide) || !IsSide(headSide)) return -1;
  if (g_document.elements[tail].portInUse[tailSide] != 0 || g_document.elements[head].portInUse[headSide] != 0)
    return -1;
  SetSide(tail, tailSide, k, head, 0);
  SetSide(head, headSide, k, tail, 1);
  BondRecord& b = g_document.bonds[k];
  b.headElement = head;
  b.tailElement = tail;
  b.headSide = headSide;
  b.tailSide = tailSide;
  InitBondSlot();
  g_bondCount = k + 1;
  return k;
}

// Frees the bond's two sides, lowers every side's bond index above x, then shifts the later bonds
// down one. Removing bond 1 of 4 moves bonds 2 and 3 to 1 and 2, and a side that named 3 now names
// 2. Freed sides hold -1, so they are not lowered.
void RemoveBond(int x) {
  if (!BondInUse(x)) return;
  BondRecord& b = g_document.bonds[x];
  FreeSide(b.tailElement, b.tailSide);
  FreeSide(b.headElement, b.headSide);
  for (int i = 0; i < g_elementCount; ++i) {
    for (int& k : g_document.elements[i].portBond) {
      if (k > x) --k;
    }
  }
  b.hitRegion.Clear();
  for (int k = x + 1; k < g_bondCount; ++k) g_document.bonds[k - 1] = g_document.bonds[k];
  g_bondCount -= 1;
}

// Removes every bond at the element's sides first, which frees the partners' sides. It then lowers
// partner and bond-end indices above x and shifts the later elements down. Returns the lowest bond
// index removed, or -1 when the element had no bond.
int RemoveElement(int x) {
  if (!ElementInUse(x)) return -1;
  int lowest = -1;
  for (int s = 0; s < kPortSides; ++s) {
    const ElementRecord& e = g_document.elements[x];
    if (e.portInUse[s] != 1) continue;
    // Read after the removals of the sides before: the minimum is the lowest
    // index as numbered before the removal.
    const int k = e.portBond[s];
    if (!BondInUse(k)) continue;
    // With bonds 3 and 5 at the element, removing 3 makes the next side read 4, and min(3, 4)
    // gives 3.
    lowest = lowest < 0 ? k : std::min(lowest, k);
    RemoveBond(k);
  }
  for (int i = 0; i < g_elementCount; ++i) {
    ElementRecord& e = g_document.elements[i];
    for (int s = 0; s < kPortSides; ++s) {
      if (e.portInUse[s] == 1 && e.portPartner[s] > x) --e.portPartner[s];
    }
  }
  for (int k = 0; k < g_bondCount; ++k) {
    BondRecord& b = g_document.bonds[k];
    if (b.headElement > x) --b.headElement;
    if (b.tailElement > x) --b.tailElement;
  }
  for (int i = x + 1; i < g_elementCount; ++i) g_document.elements[i - 1] = g_document.elements[i];
  g_elementCount -= 1;
  return lowest;
}

// The counts are clamped so that a broken count never reaches past the tables. Only identity, box,
// texts, experimental-data flag, in-use flags and stale mark are reset in elements, and only ends,
// outline and reserved words in bonds.
void ClearTables() {
  const int oldElements = std::clamp(g_elementCount, 0, kMaxElements);
  const int oldBonds = std::clamp(g_bondCount, 0, kMaxBonds);
  for (int i = 0; i < oldElements; ++i) {
    ElementRecord& e = g_document.elements[i];
    e.kind = e.number = e.width = e.height = 0;
    e.box = Rect{};
    ClearElementTexts(i);
    e.hasExpData = 0;
    for (int& inUse : e.portInUse) inUse = 0;
    e.staleMark = 0;
  }
  for (int k = 0; k < oldBonds; ++k) {
    BondRecord& b = g_document.bonds[k];
    b.headElement = b.tailElement = b.headSide = b.tailSide = 0;
    for (Point& p : b.hitPolygon) p = Point{};
    b.hitRegion = plat::Region();
    for (int& r : b.reserved) r = 0;
  }
  g_elementCount = 0;
  g_bondCount = 0;
}

// Copies at most the table capacities and blanks every old slot past the new counts, so no record
// of the previous diagram stays behind. It checks nothing itself; TablesConsistent is the check.
void ReplaceTables(const std::vector<ElementRecord>& elements, const std::vector<BondRecord>& bonds,
                   const int (&kindCounters)[kKindCount]) {
  DiagramDocument& doc = g_document;
  const int oldElements = std::clamp(g_elementCount, 0, kMaxElements);
  const int oldBonds = std::clamp(g_bondCount, 0, kMaxBonds);
  const int elementCount = std::min(static_cast<int>(elements.size()), kMaxElements);
  const int bondCount = std::min(static_cast<int>(bonds.size()), kMaxBonds);
  for (int i = 0; i < elementCount; ++i) doc.elements[i] = elements[static_cast<std::size_t>(i)];
  for (int i = elementCount; i < oldElements; ++i) doc.elements[i] = ElementRecord{};
  for (int k = 0; k < bondCount; ++k) doc.bonds[k] = bonds[static_cast<std::size_t>(k)];
  for (int k = bondCount; k < oldBonds; ++k) doc.bonds[k] = BondRecord{};
  std::copy(std::begin(kindCounters), std::end(kindCounters), g_kindCounters);
  g_elementCount = elementCount;
  g_bondCount = bondCount;
}

namespace {

// Stores the fault (when asked for) and gives false.
bool Fault(std::string* why, const std::string& what) {
  if (why) *why = what;
  return false;
}

std::string ElementName(int i) { return "element " + std::to_string(i); }
std::string ElementSide(int i, int s) { return ElementName(i) + " side " + std::to_string(s); }
std::string BondName(int k) { return "bond " + std::to_string(k); }

}  // namespace

// Pairs the document's tables with the global counts and counters, so one check serves both the
// live document and content held elsewhere.
TablesView DocumentTables() {
  const DiagramDocument& d = g_document;
  return TablesView{d.elements, g_elementCount, d.bonds, g_bondCount, g_kindCounters, d.outputCount};
}

namespace {

bool InCount(int i, int count) { return i >= 0 && i < count; }

// The box, its ports and the outline of any bond at it are integers a file holds.
bool BoxWithinFile(const Rect& box) {
  const auto fits = [](int v) { return v >= kMinFileInteger + kBondReach && v <= kMaxFileInteger - kBondReach; };
  return fits(box.left) && fits(box.top) && fits(box.right) && fits(box.bottom);
}

}  // namespace

// Checks counts, kinds and every index the consistency check will follow. Any non-zero in-use flag
// has its bond and partner checked here, so TablesConsistent can index through them before it
// rejects a flag that is not 1.
bool TablesInRange(const TablesView& t, std::string* why) {
  if (t.elementCount < 0 || t.elementCount > kMaxElements) return Fault(why, "element count out of range");
  if (t.bondCount < 0 || t.bondCount > kMaxBonds) return Fault(why, "bond count out of range");
  if (t.outputCount < 0 || t.outputCount > kMaxOutputVariables) return Fault(why, "output count out of range");
  for (int kind = 0; kind < kKindCount; ++kind) {
    // A counter at INT_MAX would overflow when PlaceElement raises it.
    if (t.kindCounters[kind] < 0 || t.kindCounters[kind] == INT_MAX)
      return Fault(why, "counter of kind " + std::to_string(kind) + " out of range");
  }
  for (int i = 0; i < t.elementCount; ++i) {
    const ElementRecord& e = t.elements[i];
    if (e.kind < 0 || e.kind >= kKindCount) return Fault(why, ElementName(i) + ": kind out of range");
    if (e.usedCount < 0 || e.usedCount > kMaxUsedVariables)
      return Fault(why, ElementName(i) + ": used count out of range");
    if (e.feedbackCount < 0 || e.feedbackCount > kMaxFeedbackVariables)
      return Fault(why, ElementName(i) + ": feedback count out of range");
    for (int s = 0; s < kPortSides; ++s) {
      if (e.portInUse[s] == 0) continue;
      if (!InCount(e.portBond[s], t.bondCount)) return Fault(why, ElementSide(i, s) + ": bond not in use");
      if (!InCount(e.portPartner[s], t.elementCount)) return Fault(why, ElementSide(i, s) + ": partner not in use");
    }
  }
  for (int k = 0; k < t.bondCount; ++k) {
    const BondRecord& b = t.bonds[k];
    if (!InCount(b.tailElement, t.elementCount) || !InCount(b.headElement, t.elementCount))
      return Fault(why, BondName(k) + ": end not in use");
    if (!IsSide(b.tailSide) || !IsSide(b.headSide)) return Fault(why, BondName(k) + ": side out of range");
  }
  return true;
}

// Runs the range check first, so every t.bonds[...] and t.elements[...] below stays inside the
// counts. It then checks the links both ways: each in-use side must be the matching end of its
// bond, and each bond's ends must name it back with the right head flag. It also checks one-port
// limits, numbering, box shape and the junction rule.
bool TablesConsistent(const TablesView& t, std::string* why) {
  if (!TablesInRange(t, why)) return false;
  for (int i = 0; i < t.elementCount; ++i) {
    const ElementRecord& e = t.elements[i];
    int sidesInUse = 0;
    for (int s = 0; s < kPortSides; ++s) {
      if (e.portInUse[s] == 0) continue;
      if (e.portInUse[s] != 1) return Fault(why, ElementSide(i, s) + ": in-use flag neither 0 nor 1");
      ++sidesInUse;
      const BondRecord& b = t.bonds[e.portBond[s]];
      if (e.portIsHead[s] != 0 && e.portIsHead[s] != 1)
        return Fault(why, ElementSide(i, s) + ": head flag neither 0 nor 1");
      const bool head = e.portIsHead[s] == 1;
      if ((head ? b.headElement : b.tailElement) != i || (head ? b.headSide : b.tailSide) != s)
        return Fault(why, ElementSide(i, s) + ": its bond's end is elsewhere");
      if ((head ? b.tailElement : b.headElement) != e.portPartner[s])
        return Fault(why, ElementSide(i, s) + ": partner is not the bond's other end");
    }
    // Kinds up to kKindSF take at most one bond.
    if (e.kind <= kKindSF && sidesInUse > 1) return Fault(why, ElementName(i) + ": a one-port with more than one bond");
    if (e.numbered != (e.kind < g_numberedKinds ? 1 : 0)) return Fault(why, ElementName(i) + ": numbered flag");
    // Numbers run from 1 to the kind's counter, which keeps PlaceElement's search for a gap within
    // bounds.
    if (e.number < 1 || e.number > t.kindCounters[e.kind]) return Fault(why, ElementName(i) + ": number out of range");
    // A duplicate is reported at the later of the two elements.
    for (int j = 0; j < i; ++j) {
      if (t.elements[j].kind == e.kind && t.elements[j].number == e.number)
        return Fault(why, ElementName(i) + ": number taken by element " + std::to_string(j));
    }
    // The height must equal the current font height, and the right and bottom edges must follow
    // from left, top, width and height.
    if (e.height != g_fontHeight || e.box.right != e.box.left + e.width || e.box.bottom != e.box.top + e.height)
      return Fault(why, ElementName(i) + ": box is not its width and height");
    if (!BoxWithinFile(e.box)) return Fault(why, ElementName(i) + ": box beyond what a file holds");
  }
  for (int k = 0; k < t.bondCount; ++k) {
    const BondRecord& b = t.bonds[k];
    if (b.tailElement == b.headElement) return Fault(why, BondName(k) + ": both ends on one element");
    const ElementRecord& tail = t.elements[b.tailElement];
    const ElementRecord& head = t.elements[b.headElement];
    if (tail.portInUse[b.tailSide] != 1 || tail.portBond[b.tailSide] != k || tail.portIsHead[b.tailSide] != 0)
      return Fault(why, BondName(k) + ": the tail's side does not name it");
    if (head.portInUse[b.headSide] != 1 || head.portBond[b.headSide] != k || head.portIsHead[b.headSide] != 1)
      return Fault(why, BondName(k) + ": the head's side does not name it");
    // At least one end must have a kind at or above kKindZeroJunction.
    if (tail.kind < kKindZeroJunction && head.kind < kKindZeroJunction)
      return Fault(why, BondName(k) + ": no junction at either end");
  }
  return true;
}

// These overloads check the live document through DocumentTables.
bool TablesInRange(std::string* why) { return TablesInRange(DocumentTables(), why); }
bool TablesConsistent(std::string* why) { return TablesConsistent(DocumentTables(), why); }
