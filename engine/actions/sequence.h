#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/actions/action_interval.h"

namespace engine {

// Runs its parts one after another; each part starts afresh (start values
// taken) when its turn comes. When one step passes several parts, each is
// completed in order (brought to its end, instants performed), so no
// callback is ever skipped. A part's callback may stop or restart this
// sequence; the sequence then stops driving its parts at once.
class Sequence : public ActionInterval {
 public:
  // Fatal if a part is null.
  static Ptr<Sequence> create(std::initializer_list<FiniteTimeAction*> parts);
  static Ptr<Sequence> createWithVector(const std::vector<Ptr<FiniteTimeAction>>& parts);

  Ptr<Action> clone() const override;
  // The reversed parts in the opposite order.
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(double t) override;

  const std::vector<Ptr<FiniteTimeAction>>& getParts() const { return parts_; }

 protected:
  void updateElapsed(double elapsed) override;

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  explicit Sequence(std::vector<Ptr<FiniteTimeAction>> parts);
  // Starts part i on the target. Returns false when that stopped or
  // restarted this sequence.
  bool startPart(size_t i, uint32_t serial);

  std::vector<Ptr<FiniteTimeAction>> parts_;
  size_t current_ = kNone;     // the part running now
  double currentStart_ = 0.0;  // seconds: when the running part began (the earlier parts' sum)
};

}  // namespace engine
