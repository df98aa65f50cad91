#pragma once

#include "engine/actions/action_instant.h"

namespace engine {

// Shows the target.
class Show : public ActionInstant {
 public:
  static Ptr<Show> create();

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // a Hide

 protected:
  void execute() override;

 private:
  Show() = default;
};

}  // namespace engine
