#pragma once

#include <QAccessible>
#include <QLatin1String>
#include <QObject>
#include <QString>

// How a control of our own that paints itself tells screen readers what it is. Qt describes the
// widgets it knows by their class; one of ours it takes for a plain container ("filler"), which
// a screen reader passes over. A control so gives Qt, once, a factory that makes its own
// description (a QAccessibleWidget subclass) for its widgets.
namespace wrenly {

// The factory Qt asks, for each class of an object from the most derived up, for a description
// of the object: Interface for a Widget (or a subclass), nothing for anything else.
template <typename Widget, typename Interface>
QAccessibleInterface* AccessibleFactory(const QString& ClassName, QObject* Object) {
  if (ClassName == QLatin1String(Widget::staticMetaObject.className())) {
    if (auto* widget = qobject_cast<Widget*>(Object)) {
      return new Interface(widget);
    }
  }
  return nullptr;
}

// Gives Qt the factory of Widget once. Call it first in Widget's constructor: Qt keeps the first
// description it makes of an object, so the factory must be there before anything asks.
template <typename Widget, typename Interface>
void InstallAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(&AccessibleFactory<Widget, Interface>);
    return true;
  }();
  static_cast<void>(installed);
}

}  // namespace wrenly
