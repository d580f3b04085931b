#include "core/collection/collection_view.h"

#include "core/error.h"

namespace core {

std::string CollectionControls::selectedText() const {
  const int index = selectedIndex();
  if (index < 0 || index >= itemCount()) return std::string();
  return item(index);
}

std::string CollectionModel::item(int index) const {
  if (index < 0 || index >= itemCount()) throwIndexOutOfBounds(index);
  return items[static_cast<std::size_t>(index)];
}

bool CollectionModel::confirm(std::string_view question) {
  messages.emplace_back(question);
  return confirmAnswer;
}

void CollectionModel::showMessage(std::string_view text) { messages.emplace_back(text); }

}  // namespace core
