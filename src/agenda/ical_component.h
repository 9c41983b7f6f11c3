#pragma once

#include <libical/ical.h>

#include <memory>

namespace ombrel::agenda {

// A libical component that frees itself (and everything it holds).
struct IcalComponentFree {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using IcalComponent = std::unique_ptr<icalcomponent, IcalComponentFree>;

}  // namespace ombrel::agenda
