/*
 * Prints the off-screen canvas and exports part of it as a 24-bit bitmap file. PrintCanvas
 * prepares the printer with InitPrintDialog, runs the dialog, remembers a native printer's name in
 * g_lastPrinterName, checks the queue, and then draws the canvas once per requested copy at a size
 * PrintedCanvasSize scales from screen to printer resolution. SavePicture allocates a zero-filled
 * buffer, BuildBitmapImage fills in the headers and the bottom-up pixel rows, and WriteBitmapFile
 * asks for a path and replaces the file atomically.
 */
#include "printing.h"

#include "canvas_drawing.h"
#include "document.h"
#include "platform/canvas.h"
#include "platform/file_dialog.h"
#include "platform/fs.h"
#include "platform/message_box.h"
#include "platform/print_dialog.h"
#include "platform/print_queue.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

#include <cstdint>
#include <memory>
#include <new>
#include <string_view>

QString g_lastPrinterName;

namespace {

void ResetPrintingGlobals() { g_lastPrinterName.clear(); }
const EditorResetHook kResetHook(&ResetPrintingGlobals);

// Used when there is no primary screen or it reports a non-positive dpi, so PrintedCanvasSize
// never divides by zero.
constexpr double kDefaultScreenDpi = 96.0;

// Least significant byte first, as bitmap fields are stored: 0x1234 is written as 34 12.
void PutU16(unsigned char* at, std::uint16_t v) {
  at[0] = static_cast<unsigned char>(v & 0xFF);
  at[1] = static_cast<unsigned char>(v >> 8);
}

void PutU32(unsigned char* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

// The file header and the information header of a 1500 x 1000, 24-bit,
// uncompressed bitmap with its rows bottom-up. Image size, resolutions and
// colour counts are 0.
void WriteBitmapHeaders(unsigned char* image) {
  image[0] = 'B';
  image[1] = 'M';
  PutU32(image + 2, static_cast<std::uint32_t>(kBitmapFileSize));
  PutU16(image + 6, 0);
  PutU16(image + 8, 0);
  // Pixel data starts right after the 14-byte file header and the 40-byte information header, at
  // offset 54.
  PutU32(image + 10, static_cast<std::uint32_t>(kBitmapHeaderSize));
  PutU32(image + 14, 40);
  PutU32(image + 18, kPictureWidth);
  // A positive height means the rows are stored bottom-up.
  PutU32(image + 22, kPictureHeight);
  PutU16(image + 26, 1);
  PutU16(image + 28, 24);
  // Offsets 30, 34, 38, 42, 46 and 50 are six zero fields: no compression, image size, both
  // resolutions and both colour counts.
  for (int offset = 30; offset < 54; offset += 4) PutU32(image + offset, 0);
}

double ScreenDpi(bool horizontal) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return kDefaultScreenDpi;
  const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
  return dpi > 0 ? dpi : kDefaultScreenDpi;
}

}  // namespace

// ---- printing ------------------------------------------------------------------------

void InitPrintDialog(QPrinter& printer) {
  // An empty name leaves Qt's default printer selected.
  if (!g_lastPrinterName.isEmpty()) printer.setPrinterName(g_lastPrinterName);
  printer.setCopyCount(1);
  printer.setPrintRange(QPrinter::AllPages);
  printer.setFromTo(0, 0);
}

QSize PrintedCanvasSize(double printerDpiX, double printerDpiY, double screenDpiX, double screenDpiY) {
  // Example: a 600 dpi printer over a 96 dpi screen gives a scale of 6.25, so a 2000 x 1414 canvas
  // is printed at 12500 x 8837 (8837.5 truncated).
  const double sx = printerDpiX / screenDpiX;
  const double sy = printerDpiY / screenDpiY;
  return QSize(static_cast<int>(kCanvasWidth * sx), static_cast<int>(kCanvasHeight * sy));
}

void PrintCanvas(QWidget* window) {
  // Without an off-screen drawing there is nothing to print, and no dialog is shown.
  if (!g_drawDC) return;
  QPrinter printer(QPrinter::HighResolution);
  InitPrintDialog(printer);
  if (!plat::PrintDialog::Run(window, printer)) return;
  // Only a print-system printer's name is remembered; choosing file output keeps the previous
  // name.
  if (printer.outputFormat() == QPrinter::NativeFormat) g_lastPrinterName = printer.printerName();
  printer.setDocName(QString::fromLatin1(kPrintDocumentName));

  if (!printer.isValid()) {
    plat::MessageBox(window, QStringLiteral("Cannot Print Raster Images"), QStringLiteral("Error"), plat::MB_OK);
    return;
  }

  // One page per copy: the printer itself is asked for one copy only.
  const int copies = printer.copyCount();
  // Copies are drawn here as separate pages, so the printer must not multiply them again: 3 copies
  // become 3 pages, each a single copy.
  printer.setCopyCount(1);
  const QImage canvas = g_drawDC->Image().copy(0, 0, kCanvasWidth, kCanvasHeight);
  const QSize size = PrintedCanvasSize(printer.logicalDpiX(), printer.logicalDpiY(), ScreenDpi(true), ScreenDpi(false));

  // No printer installed, a queue that is gone or refuses jobs (which Qt would
  // open and close without an error, losing the job), a file that cannot be made.
  QPainter painter;
  // The queue is asked first, and begin then opens the printer or output file; if either fails,
  // the message is shown and nothing is printed.
  if (!plat::PrintQueue::AcceptsJobs(printer) || !painter.begin(&printer)) {
    plat::MessageBox(window, QStringLiteral("印刷できませんでした．"), QStringLiteral("エラー"), plat::MB_OK);
    return;
  }
  for (int copy = 0; copy < copies; ++copy) {
    if (copy > 0) printer.newPage();
    // Drawn at the page origin and scaled to size, not fitted to the page.
    painter.drawImage(QRect(QPoint(0, 0), size), canvas);
  }
  painter.end();
}

// ---- bitmap export -----------------------------------------------------------------

void BuildBitmapImage(const plat::Canvas* drawing, unsigned char* image) {
  WriteBitmapHeaders(image);
  // With no drawing, the buffer holds only the headers and its zeros.
  if (!drawing) return;
  QImage source = drawing->Image();
  // Scan lines are read as QRgb, so any format other than the two 32-bit ones is converted first.
  if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32)
    source = source.convertToFormat(QImage::Format_RGB32);
  for (int row = 0; row < kPictureHeight; ++row) {
    // Row 0 of the file is drawing row 30 + 1000 - 1 = 1029, and row 999 is drawing row 30.
    const int y = kPictureTop + kPictureHeight - 1 - row;  // the bottom row comes first
    // Rows that lie outside a smaller drawing stay zero (black).
    if (y < 0 || y >= source.height()) continue;
    const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    // Each row lies 4500 bytes after the previous one: 1500 pixels x 3 bytes, already a multiple
    // of 4, so there is no padding.
    unsigned char* out = image + kBitmapHeaderSize + static_cast<std::size_t>(row) * kBitmapRowSize;
    for (int x = kPictureLeft; x < kPictureLeft + kPictureWidth && x < source.width(); ++x) {
      const QRgb p = line[x];
      *out++ = static_cast<unsigned char>(qBlue(p));
      *out++ = static_cast<unsigned char>(qGreen(p));
      *out++ = static_cast<unsigned char>(qRed(p));
    }
  }
}

void SavePicture(QWidget* window) {
  // The () zero-fills all bytes, and BuildBitmapImage relies on that for the pixels it skips;
  // nothrow turns a failed allocation into a silent return.
  std::unique_ptr<unsigned char[]> image(new (std::nothrow) unsigned char[kBitmapFileSize]());
  if (!image) return;
  BuildBitmapImage(g_drawDC, image.get());
  std::size_t written = 0;
  WriteBitmapFile(window, image.get(), kBitmapFileSize, &written);
}

void WriteBitmapFile(QWidget* window, const unsigned char* image, std::size_t size, std::size_t* written) {
  // Set to zero first, so a cancelled dialog or a failed write reports nothing written.
  if (written) *written = 0;
  plat::FileDialogOptions options;
  options.title = QStringLiteral("画像を保存");
  options.filters = {{QStringLiteral("bmp File"), QStringLiteral("*.bmp")}};
  options.defaultSuffix = QStringLiteral("bmp");
  options.initialDirectory = plat::fs::ToQString(g_startDirectory);
  options.mustExist = false;  // a new file is the usual choice
  const QString path = plat::FileDialog::Save(window, options);
  if (path.isEmpty()) return;

  // Written whole or not at all: a failed write keeps the old file.
  const bool ok = plat::fs::WriteFileAtomic(plat::fs::FromQString(path),
                                            std::string_view(reinterpret_cast<const char*>(image), size));
  if (ok && written) *written = size;
  // The working directory is set back to g_startDirectory after the dialog, whether or not the
  // write succeeded; an empty start directory leaves it as it is.
  if (!g_startDirectory.empty()) plat::fs::SetCurrentDir(g_startDirectory);
  if (!ok)
    plat::MessageBox(window, QStringLiteral("ファイルを保存できませんでした．"), QStringLiteral("エラー"), plat::MB_OK);
}
