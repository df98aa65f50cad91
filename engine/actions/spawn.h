#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/action_interval.h"

namespace engine {

// Runs its parts together; it lasts as long as the longest. A part that ends
// early is completed and stopped then.
class Spawn : public ActionInterval {
 public:
  // Fatal if a part is null.
  static Ptr<Spawn> create(std::initializer_list<FiniteTimeAction*> parts);
  static Ptr<Spawn> createWithVector(const std::vector<Ptr<FiniteTimeAction>>& parts);

  Ptr<Action> clone() const override;
  // The reversed parts, still together.
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(double t) override;

  const std::vector<Ptr<FiniteTimeAction>>& getParts() const { return parts_; }

 protected:
  void updateElapsed(double elapsed) override;

 private:
  explicit Spawn(std::vector<Ptr<FiniteTimeAction>> parts);

  std::vector<Ptr<FiniteTimeAction>> parts_;
};

}  // namespace engine
