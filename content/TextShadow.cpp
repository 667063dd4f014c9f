/*
 * Mirrors a label's text, font size, box, alignment and scaled alpha onto its live copies, leaving
 * their red, green and blue alone.
 */
#include "content/TextShadow.h"

namespace content {

void TextShadow::OnGUI() {
  const eng::Text* s = source.get();
  if (!s) return;
  for (const Copy& c : copies) {
    eng::Text* d = c.text.get();
    if (!d) continue;
    if (d->text != s->text) d->text = s->text;
    d->color.a = s->color.a * c.opacity;
    d->fontSize = s->fontSize;
    d->size = s->size;
    d->alignment = s->alignment;
  }
}

}  // namespace content
