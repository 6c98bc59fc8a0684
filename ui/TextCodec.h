// Between the window's Unicode strings and the program's Texts: byte strings
// in the locale's codeset, as file names, patterns and the engine's messages
// are.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// The text as a Text in the locale's codeset. A UTF-8 or plain-ASCII locale
// gives UTF-8, the form Linux file names almost always take. A character the
// codeset cannot hold becomes "?".
std::string ToText(const QString& text);

// Whether the locale's Texts are UTF-8 (or plain ASCII), as the toolkit
// takes file names; when not, names go through ToText and FromText.
bool TextsAreUtf8();

// A Text for display. Bytes that are no character of the codeset show as
// replacement characters; the Text itself is never changed by showing it.
QString FromText(std::string_view text);
