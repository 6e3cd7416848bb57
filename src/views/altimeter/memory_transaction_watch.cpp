#include "views/altimeter/memory_transaction_watch.h"

#include "ui/qt_altimeter_listener.h"

namespace kavro {

MemoryTransactionWatch::MemoryTransactionWatch(QtAltimeterListener& listener, QObject* parent)
    : QObject(parent) {
  connect(&listener, &QtAltimeterListener::transactionFinished, this,
          &MemoryTransactionWatch::Finished);
}

void MemoryTransactionWatch::Expect(LinkState command, Done done) {
  expected_.push_back({command, std::move(done)});
}

void MemoryTransactionWatch::Finished(const TransactionOutcome& outcome) {
  // The link takes one command at a time, so the commands end in the order
  // they were accepted.
  if (expected_.empty() || expected_.front().command != outcome.command)
    return;
  const Done done = std::move(expected_.front().done);
  expected_.pop_front();
  done(outcome);
}

} // namespace kavro
