#include "translation/reason.h"

#include "translation/catalogue.h"

namespace vantrel::translation {

std::string ReasonWith(std::string ours, std::string_view library) {
  if (library.empty()) return ours;
  // "%s（%s）" in the catalogue; only its brackets are taken from it.
  const std::string_view form = Tr("%s（%s）");
  const std::size_t first = form.find("%s"), second = form.find("%s", first + 2);
  return std::string(form.substr(0, first)) + ours + std::string(form.substr(first + 2, second - first - 2)) +
         std::string(library) + std::string(form.substr(second + 2));
}

}  // namespace vantrel::translation
