#pragma once

#include <string>

namespace web {

// The page's own texts (the loading and failure screens, the goodbye after quitting) in the
// language in use: {"lang": tag, "texts": {English: translation}}. The page shows each element
// marked data-text="English" in that language; texts no catalogue has stay English.
std::string PageTexts();

}  // namespace web
