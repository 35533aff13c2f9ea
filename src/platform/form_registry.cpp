#include "platform/form_registry.h"

#include <vector>

namespace platform {
namespace {
std::vector<std::function<void()>>& deleters() {
  static std::vector<std::function<void()>> d;
  return d;
}
}  // namespace

void RegisterFormForReset(std::function<void()> deleter) { deleters().push_back(std::move(deleter)); }

void ResetAllForms() {
  auto d = std::move(deleters());
  deleters().clear();
  // Newest first, so a window made by another is deleted before its maker.
  for (auto it = d.rbegin(); it != d.rend(); ++it) (*it)();
}

}  // namespace platform
