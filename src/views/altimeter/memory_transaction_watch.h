#pragma once

#include <deque>
#include <functional>

#include <QObject>

#include "link/link_state.h"
#include "link/transaction_recorder.h"

namespace kavro {

class QtAltimeterListener;

// Hands a window the outcome of each settings-memory command it started,
// as the listener's recorder tells it (transactionFinished). Outcomes of
// commands another window started, or of other commands, are not its own.
class MemoryTransactionWatch : public QObject {
  Q_OBJECT

public:
  using Done = std::function<void(const TransactionOutcome&)>;

  explicit MemoryTransactionWatch(QtAltimeterListener& listener, QObject* parent = nullptr);

  // Call when the engine has accepted a command that entered the state
  // command; done runs on the GUI thread when that command has ended.
  void Expect(LinkState command, Done done);
  // A command expected to end.
  bool Pending() const { return !expected_.empty(); }

private:
  struct Expected {
    LinkState command;
    Done done;
  };

  void Finished(const TransactionOutcome& outcome);

  std::deque<Expected> expected_;
};

} // namespace kavro
