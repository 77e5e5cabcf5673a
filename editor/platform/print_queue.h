// Whether the print system takes a job for the printer chosen in the print
// dialog: the queue may have been deleted while the dialog was open, or may
// refuse jobs. Qt opens and closes such a printer without any error and the
// job is silently lost, so the print system is asked before printing.
#pragma once
#include <functional>

class QPrinter;

namespace plat {

struct PrintQueue {
  // True for a printer that writes a file (opening it reports its own failure);
  // for a queue of the print system, whether the queue exists and accepts jobs.
  // A queue that exists but is stopped accepts jobs: they wait in it.
  static bool AcceptsJobs(const QPrinter& printer);

  // Test hook: answers for every printer instead of the print system.
  using Query = std::function<bool(const QPrinter& printer)>;
  static void SetQuery(Query query);  // empty function: the print system again
};

}  // namespace plat
