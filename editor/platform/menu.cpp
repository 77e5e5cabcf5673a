/*
 * Builds a QMenuBar from menu resource text. Tokens splits the text into words and quoted strings,
 * and Parser walks them recursively, with one Block call per BEGIN..END, adding pop-up menus and
 * actions. Each action carries its id as data and, when triggered, calls a copy of the command
 * handler with that id. The name and the id-to-action map are stored only when the whole text
 * parses; on failure the bar is cleared and the earlier name and map stay. Item, Check and Enable
 * then find actions by id.
 */
#include "platform/menu.h"

#include "platform/fs.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <string>
#include <vector>

namespace plat {

namespace {

// Words and quoted strings of the resource text; commas separate like blanks.
std::vector<QString> Tokens(const QString& text, bool* ok) {
  std::vector<QString> out;
  *ok = true;
  int i = 0;
  const int n = text.size();
  while (i < n) {
    const QChar c = text[i];
    if (c.isSpace() || c == QLatin1Char(',')) {
      ++i;
    } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('/')) {
      while (i < n && text[i] != QLatin1Char('\n')) ++i;
    } else if (c == QLatin1Char('"')) {
      // A quoted token keeps its opening quote and drops the closing one, so IsQuoted can tell
      // "END" from END; callers strip the quote with mid(1).
      QString s(QLatin1Char('"'));
      ++i;
      while (i < n && text[i] != QLatin1Char('"')) s += text[i++];
      // An unterminated string fails the whole text; the tokens gathered so far are returned, but
      // LoadText discards them.
      if (i >= n) {
        *ok = false;
        return out;
      }
      ++i;
      out.push_back(s);
    } else {
      // A bare word runs to the next blank or comma, so a quote or // inside it is kept as
      // ordinary characters.
      QString w;
      while (i < n && !text[i].isSpace() && text[i] != QLatin1Char(',')) w += text[i++];
      out.push_back(w);
    }
  }
  return out;
}

bool IsQuoted(const QString& t) { return t.startsWith(QLatin1Char('"')); }

struct Parser {
  const std::vector<QString>& t;
  size_t pos = 0;
  std::function<void(int)> onCommand;
  // A repeated id maps to its last action, though both actions stay in the menu.
  std::map<int, QAction*>* items;

  // Consumes the next token only when it equals word without regard to case; a quoted "END" never
  // matches, because its token starts with a quote.
  bool Expect(const char* word) {
    if (pos < t.size() && t[pos].compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
      ++pos;
      return true;
    }
    return false;
  }

  // Items up to the matching END, added to menu (or to the bar at top level).
  bool Block(QMenuBar* bar, QMenu* menu) {
    if (!Expect("BEGIN")) return false;
    while (pos < t.size()) {
      if (Expect("END")) return true;
      if (Expect("POPUP")) {
        if (pos >= t.size() || !IsQuoted(t[pos])) return false;
        const QString title = t[pos++].mid(1);
        // Only the top-level block has bar set; nested blocks pass a null bar, so each pop-up
        // lands in its parent menu.
        QMenu* sub = bar ? bar->addMenu(title) : menu->addMenu(title);
        if (!Block(nullptr, sub)) return false;
      } else if (Expect("MENUITEM")) {
        // Both the text and the id token must be present; pos + 1 >= size catches a MENUITEM at
        // the very end.
        if (pos + 1 >= t.size() || !IsQuoted(t[pos])) return false;
        const QString text = t[pos++].mid(1);
        bool ok = false;
        // The id must be a whole integer: "12" parses, while "12a" or a quoted token fails the
        // load.
        const int id = t[pos++].toInt(&ok);
        if (!ok) return false;
        QAction* a = bar ? bar->addAction(text) : menu->addAction(text);
        a->setData(id);
        // The lambda holds its own copy of the handler, so clicks still work after the parser is
        // gone; an empty handler makes them do nothing.
        std::function<void(int)> cb = onCommand;
        QObject::connect(a, &QAction::triggered, a, [cb, id]() {
          if (cb) cb(id);
        });
        (*items)[id] = a;
      } else {
        return false;
      }
    }
    // The tokens ran out before the matching END.
    return false;
  }
};

}  // namespace

bool Menu::Load(QMenuBar* bar, const QString& path, std::function<void(int)> onCommand) {
  std::string bytes;
  if (!fs::ReadResource(path.toStdString(), &bytes)) return false;
  return LoadText(bar, QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())), std::move(onCommand));
}

bool Menu::LoadText(QMenuBar* bar, const QString& text, std::function<void(int)> onCommand) {
  bool ok = false;
  const std::vector<QString> tokens = Tokens(text, &ok);
  // The first token is the menu's name and the second must be MENU, so parsing starts at token 2.
  if (!ok || tokens.size() < 2 || tokens[1].compare(QLatin1String("MENU"), Qt::CaseInsensitive) != 0) return false;
  std::map<int, QAction*> items;
  Parser parser{tokens, 2, std::move(onCommand), &items};
  // Tokens left after the outermost END also fail the load; clear removes the pop-ups that were
  // added before the failure.
  if (!parser.Block(bar, nullptr) || parser.pos != tokens.size()) {
    bar->clear();
    return false;
  }
  name_ = tokens[0];
  items_ = std::move(items);
  return true;
}

QAction* Menu::Item(int id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second;
}

// An item becomes checkable the first time it is checked; an unknown id is ignored.
void Menu::Check(int id, bool on) {
  if (QAction* a = Item(id)) {
    a->setCheckable(true);
    a->setChecked(on);
  }
}

void Menu::Enable(int id, bool on) {
  if (QAction* a = Item(id)) a->setEnabled(on);
}

}  // namespace plat
