/*
 * Loads Qt's Japanese translation from Qt's translations directory, or returns null when it cannot
 * be loaded.
 */
#include "platform/translation.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace plat {

std::unique_ptr<QTranslator> LoadQtJapanese() {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return nullptr;
  return translator;
}

}  // namespace plat
