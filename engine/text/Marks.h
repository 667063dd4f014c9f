#pragma once

// Marks a message for the catalogues where it is written down but looked up later (a table,
// a default value): the extraction finds it, the program uses it unchanged. Apart from
// Translation.h, so that the pure units (the mode table) can mark their texts.
#define TR_NOOP(text) (text)
// The same with a context; the text alone is used.
#define TR_NOOP_CTX(context, text) (text)
