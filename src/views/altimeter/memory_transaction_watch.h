#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QObject>

#include "link/link_state.h"
#include "link/profile_codec.h"

namespace kavro {

class QtAltimeterListener;

// What one settings-memory transaction did, as the engine reported it.
struct MemoryTransaction {
  struct Disagreement {
    int address;
    int first;
    int second;
  };
  LinkState state = LinkState::Idle;
  // The engine ended it (rather than a lost line or a new link-up).
  bool completed = false;
  std::vector<int> refused; // addresses whose echo was answered "N"
  std::vector<Disagreement> disagreed;
  std::optional<Profile> profile;
  std::optional<int> channel;
  std::optional<std::array<float, 4>> latchTimes;
};

// Follows the settings-memory transactions a window starts, through the
// engine's effects in their order: a transaction begins when the link enters
// the state its command set and ends when the link leaves it. The effects in
// between (answers, disagreeing copies, values read) belong to it, so those
// of another window's transaction are never taken for this one's.
class MemoryTransactionWatch : public QObject {
  Q_OBJECT

public:
  using Done = std::function<void(const MemoryTransaction&)>;

  explicit MemoryTransactionWatch(QtAltimeterListener& listener, QObject* parent = nullptr);

  // Call when the engine has accepted a command that entered state; done
  // runs on the GUI thread when the transaction has ended.
  void Expect(LinkState state, Done done);
  // A transaction expected or under way.
  bool Pending() const { return active_.has_value() || !expected_.empty(); }

private:
  struct Expected {
    LinkState state;
    Done done;
  };

  void LinkStateChanged(LinkState state);

  std::deque<Expected> expected_;
  std::optional<Expected> active_;
  MemoryTransaction current_;
};

} // namespace kavro
