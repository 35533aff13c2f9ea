#include "search_export/main_link.h"

namespace search_export {

MainWindowLink& MainLink() {
  static MainWindowLink link;
  return link;
}

}  // namespace search_export
