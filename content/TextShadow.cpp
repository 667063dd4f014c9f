#include "content/TextShadow.h"

namespace content {

void TextShadow::OnGUI() {
  const eng::Text* s = source.get();
  eng::Text* d = shadow.get();
  if (!s || !d) return;
  if (d->text != s->text) d->text = s->text;
  d->color.a = s->color.a * opacity;
  d->fontSize = s->fontSize;
  d->size = s->size;
  d->alignment = s->alignment;
}

}  // namespace content
