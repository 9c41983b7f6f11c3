#pragma once

#include <libical/ical.h>

#include <memory>
#include <vector>

namespace ombrel::agenda {

// A libical component that frees itself (and everything it holds).
struct IcalComponentFree {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using IcalComponent = std::unique_ptr<icalcomponent, IcalComponentFree>;

// The components of a kind that parent holds directly, in their order.
inline std::vector<icalcomponent*> Children(icalcomponent* parent, icalcomponent_kind kind) {
  std::vector<icalcomponent*> children;
  for (icalcomponent* c = icalcomponent_get_first_component(parent, kind); c != nullptr;
       c = icalcomponent_get_next_component(parent, kind))
    children.push_back(c);
  return children;
}

// The properties of a kind of component, in their order.
inline std::vector<icalproperty*> Properties(icalcomponent* component, icalproperty_kind kind) {
  std::vector<icalproperty*> properties;
  for (icalproperty* p = icalcomponent_get_first_property(component, kind); p != nullptr;
       p = icalcomponent_get_next_property(component, kind))
    properties.push_back(p);
  return properties;
}

}  // namespace ombrel::agenda
