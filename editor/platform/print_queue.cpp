#include "platform/print_queue.h"

#include <QByteArray>
#include <QPrinter>
#include <QString>

#ifdef VORK_HAVE_CUPS
#include <cups/cups.h>

#include <cstring>
#endif
#include <utility>

namespace plat {
namespace {

PrintQueue::Query& TheQuery() {
  static PrintQueue::Query query;
  return query;
}

#ifdef VORK_HAVE_CUPS
// The printer names Qt lists are CUPS destinations, "queue" or "queue/instance".
bool CupsQueueAcceptsJobs(const QString& printerName) {
  if (printerName.isEmpty()) return false;
  const int slash = printerName.indexOf(QLatin1Char('/'));
  const QByteArray queue = printerName.left(slash).toUtf8();
  const QByteArray instance = slash < 0 ? QByteArray() : printerName.mid(slash + 1).toUtf8();
  cups_dest_t* dest =
      cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), instance.isEmpty() ? nullptr : instance.constData());
  if (!dest) return false;  // no such queue, or no print server to ask
  const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const bool refuses = accepting && std::strcmp(accepting, "false") == 0;
  cupsFreeDests(1, dest);
  return !refuses;
}
#endif

}  // namespace

bool PrintQueue::AcceptsJobs(const QPrinter& printer) {
  if (TheQuery()) return TheQuery()(printer);
  if (printer.outputFormat() != QPrinter::NativeFormat) return true;
#ifdef VORK_HAVE_CUPS
  return CupsQueueAcceptsJobs(printer.printerName());
#else
  return true;  // no print system to ask: opening the printer is the only check
#endif
}

void PrintQueue::SetQuery(Query query) { TheQuery() = std::move(query); }

}  // namespace plat
