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

bool CollectionModel::confirmCollectionRun() {
  boxes.push_back(Box::CollectionRunQuestion);
  return confirmAnswer;
}

void CollectionModel::showCollectionRunDeclined() { boxes.push_back(Box::CollectionRunDeclined); }

}  // namespace core
