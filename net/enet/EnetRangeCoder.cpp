// Adaptive order-2 range coder over one fixed table of 4096 nodes. Each call codes one
// datagram on its own: the model starts empty every time.

#include <cstring>

#include "net/enet/EnetWire.h"

namespace {

// Codes bytes with a carry-less range coder driven by counts learned from up to two preceding
// bytes. A node is both a symbol in the binary tree of its context and, through its own tree, the
// context for the byte that comes next. Coding starts in the longest context and falls back along
// parent links to the root, which can code any byte. Compress and decompress must make the same
// updates, rescales and resets after each byte, or their intervals drift apart. Both use the
// caller's table as scratch space, so two calls on one table must not overlap.
struct ENetSymbol {
    enet_uint8 value;
    enet_uint8 count;
    // This node's count plus all counts in its left subtree, so a walk that turns right adds one
    // number and skips that whole subtree.
    enet_uint16 under;
    // Forward distances in nodes from this one, with 0 for no child. A child is always made after
    // the node it hangs from, so a real distance is never 0.
    enet_uint16 left, right;
    // Distance from this context to the top of its own tree; 0 until some byte has followed it.
    enet_uint16 symbols;
    enet_uint16 escapes;
    // Equals escapes plus every count in the tree, plus 256 in the root for the counts given in
    // advance. The range is divided by it, so it has to change together with any count.
    enet_uint16 total;
    // An absolute table index, unlike the child links: the node of the same byte in the next
    // shorter context. Index 0 is the root.
    enet_uint16 parent;
};
static_assert(sizeof(ENetSymbol) == 16, "node layout");

enum {
    kRangeTop = 1 << 24,
    kRangeBottom = 1 << 16,
    kContextSymbolDelta = 3,
    kContextSymbolMinimum = 1,
    kContextEscapeMinimum = 1,
    kSubcontextOrder = 2,
    kSubcontextSymbolDelta = 2,
    kSubcontextEscapeDelta = 5,
    kNodeCount = 4096,
    // One byte adds at most three nodes: one in each of two contexts and one in the root. Below
    // 4094 the next free index is at most 4093, so those three take 4093 to 4095 and just fit.
    kResetAt = kNodeCount - kSubcontextOrder,
};

struct ENetRangeCoder {
    ENetSymbol symbols[kNodeCount];
};
static_assert(sizeof(ENetRangeCoder) == 65536, "one table of 4096 nodes");

struct Model {
    ENetSymbol* symbols;
    unsigned nextSymbol = 0;

    // Takes the next node without a bounds check and relies on the reset at the end of each byte
    // for room. It writes every field, so leftovers from an earlier message do no harm and the
    // table needs no clearing.
    ENetSymbol* make(enet_uint8 value, enet_uint8 update) {
        ENetSymbol* s = &symbols[nextSymbol++];
        s->value = value;
        s->count = update;
        s->under = update;
        s->left = s->right = s->symbols = s->escapes = s->total = s->parent = 0;
        return s;
    }

    // Node 0 is the root context; it gives every byte value a count of 1 in advance.
    ENetSymbol* reset() {
        nextSymbol = 0;
        ENetSymbol* root = make(0, 0);
        // The root's escape weight of 1 stands for no byte: the decoder takes it as the end of the
        // data. The first total is thus 257.
        root->escapes = kContextEscapeMinimum;
        root->total = kContextEscapeMinimum + 256 * kContextSymbolMinimum;
        return root;
    }

    static enet_uint16 rescaleTree(ENetSymbol* symbol, int minimum) {
        enet_uint16 total = 0;
        for (;;) {
            // Halves and rounds up: 255 becomes 128 and 1 stays 1. A known symbol so never drops
            // to 0, which the callers read as "not seen here".
            symbol->count -= symbol->count >> 1;
            symbol->under = symbol->count;
            // The left subtree must be rescaled first, since under is rebuilt from its new sum.
            // Right children are handled by the loop, so only left turns recurse.
            if (symbol->left) symbol->under += rescaleTree(symbol + symbol->left, minimum);
            total += symbol->under;
            if (!symbol->right) break;
            symbol += symbol->right;
        }
        return total;
    }

    static void rescale(ENetSymbol* context, int minimum) {
        // The tree yields only the learned counts; the escapes and the advance counts are added
        // back below to restore the total.
        context->total = context->symbols ? rescaleTree(context + context->symbols, minimum) : 0;
        context->escapes -= context->escapes >> 1;
        context->total += context->escapes + 256 * minimum;
    }

    // Finds (or adds) the node of `value` in the context's tree, giving its cumulative
    // count below it and its count.
    ENetSymbol* encodeWalk(ENetSymbol* context, enet_uint8 value, enet_uint16& under, enet_uint16& count,
                           enet_uint8 update, int minimum) {
        // The advance counts of all smaller byte values lie below this one: with minimum 1, byte
        // 65 starts at 65. With minimum 0 a new byte comes back with count 0, which tells the
        // caller to escape.
        under = enet_uint16(value * minimum);
        count = enet_uint16(minimum);
        if (!context->symbols) {
            ENetSymbol* s = make(value, update);
            context->symbols = enet_uint16(s - context);
            return s;
        }
        ENetSymbol* node = context + context->symbols;
        for (;;) {
            if (value < node->value) {
                // The update lands somewhere in the left subtree, which under includes. A turn to
                // the right leaves under alone.
                node->under += update;
                if (node->left) {
                    node += node->left;
                    continue;
                }
                ENetSymbol* s = make(value, update);
                node->left = enet_uint16(s - node);
                return s;
            } else if (value > node->value) {
                under += node->under;
                if (node->right) {
                    node += node->right;
                    continue;
                }
                ENetSymbol* s = make(value, update);
                node->right = enet_uint16(s - node);
                return s;
            } else {
                count += node->count;
                // Taking off the node's own count leaves its left subtree, the part that sorts
                // below it. Both results are taken before the update, because the decoder has to
                // find the same interval with the old counts.
                under += node->under - node->count;
                node->under += update;
                node->count += update;
                return node;
            }
        }
    }

    // Decoding counterpart; nullptr when the code leads nowhere (corrupt input).
    ENetSymbol* decodeWalk(ENetSymbol* context, enet_uint16 code, enet_uint8& value, enet_uint16& under,
                           enet_uint16& count, enet_uint8 update, int minimum, bool root) {
        under = 0;
        count = enet_uint16(minimum);
        if (!context->symbols) {
            // Only the root can name a byte it has not stored, through the advance counts. Other
            // contexts pass minimum 0 and leave here, before the divisions by minimum.
            if (!root) return nullptr;
            value = enet_uint8(code / minimum);
            under = enet_uint16(code - code % minimum);
            ENetSymbol* s = make(value, update);
            context->symbols = enet_uint16(s - context);
            return s;
        }
        ENetSymbol* node = context + context->symbols;
        for (;;) {
            // End of this node's interval, with before as its width. If the root holds only byte
            // 65 with count 3, after is 69 and before is 4, so codes 65 to 68 mean byte 65.
            enet_uint16 after = enet_uint16(under + node->under + (node->value + 1) * minimum);
            enet_uint16 before = enet_uint16(node->count + minimum);
            if (code >= after) {
                under += node->under;
                if (node->right) {
                    node += node->right;
                    continue;
                }
                if (!root) return nullptr;
                // No stored node lies further right, so each step past the end is one more unseen
                // byte. In the example above, code 70 gives 65 + 1 + 1 = 67.
                value = enet_uint8(node->value + 1 + (code - after) / minimum);
                under = enet_uint16(code - (code - after) % minimum);
                ENetSymbol* s = make(value, update);
                node->right = enet_uint16(s - node);
                return s;
            } else if (code < enet_uint16(after - before)) {
                node->under += update;
                if (node->left) {
                    node += node->left;
                    continue;
                }
                if (!root) return nullptr;
                // Counts back from the start of the node's interval. In the same example, code 10
                // gives a gap of 54 and the byte 65 - 1 - 54 = 10.
                enet_uint16 gap = enet_uint16(after - before - code - 1);
                value = enet_uint8(node->value - 1 - gap / minimum);
                under = enet_uint16(code - gap % minimum);
                ENetSymbol* s = make(value, update);
                node->left = enet_uint16(s - node);
                return s;
            } else {
                value = node->value;
                count += node->count;
                under = enet_uint16(after - before);
                node->under += update;
                node->count += update;
                return node;
            }
        }
    }
};

struct Encoder {
    enet_uint32 low = 0;
    enet_uint32 range = ~0u;
    enet_uint8* out;
    enet_uint8* outEnd;

    bool encode(enet_uint32 under, enet_uint32 count, enet_uint32 total) {
        // The loop below leaves range at 65536 or more and totals fit in 16 bits, so this quotient
        // cannot reach 0.
        range /= total;
        low += under * range;
        range *= count;
        for (;;) {
            // Once both ends of the interval share their top byte, that byte is final and can be
            // written.
            if ((low ^ (low + range)) >= kRangeTop) {
                if (range >= kRangeBottom) break;
                // The interval is small but straddles a top-byte boundary, so it is cut at the
                // next multiple of 65536 and no carry can reach bytes already written. With low
                // 0x12FFFF00 and range 0x200, range becomes 0x100 and 0x12 goes out.
                range = -low & (kRangeBottom - 1);
            }
            if (out >= outEnd) return false;
            *out++ = enet_uint8(low >> 24);
            range <<= 8;
            low <<= 8;
        }
        return true;
    }

    // Writes low itself and drops its trailing zero bytes, which the decoder supplies again.
    // Escapes sit at the bottom of each interval, so a code equal to low reads as an escape in
    // every context down to the root, and that ends the message without a separate mark.
    bool flush() {
        while (low) {
            if (out >= outEnd) return false;
            *out++ = enet_uint8(low >> 24);
            low <<= 8;
        }
        return true;
    }
};

struct Decoder {
    enet_uint32 low = 0;
    enet_uint32 code = 0;
    enet_uint32 range = ~0u;
    const enet_uint8* in;
    const enet_uint8* inEnd;

    enet_uint8 next() { return in < inEnd ? *in++ : 0; }

    void start() {
        for (int i = 0; i < 4; ++i) code = (code << 8) | next();
    }

    // Leaves range divided by total, and decode() multiplies that quotient. Each read must
    // therefore be followed by exactly one decode before the next read.
    enet_uint32 read(enet_uint32 total) {
        range /= total;
        return (code - low) / range;
    }

    void decode(enet_uint32 under, enet_uint32 count) {
        low += under * range;
        range *= count;
        // Has to mirror the encoder's loop test for test, so that both shift at the same moments.
        for (;;) {
            if ((low ^ (low + range)) >= kRangeTop) {
                if (range >= kRangeBottom) break;
                range = -low & (kRangeBottom - 1);
            }
            code = (code << 8) | next();
            range <<= 8;
            low <<= 8;
        }
    }
};

}  // namespace

void* enet_range_coder_create(void) { return enet_malloc(sizeof(ENetRangeCoder)); }

void enet_range_coder_destroy(void* context) {
    if (context != nullptr) enet_free(context);
}

size_t enet_range_coder_compress(void* context, const ENetBuffer* inBuffers, size_t inBufferCount,
                                 size_t inLimit, enet_uint8* outData, size_t outLimit) {
    if (context == nullptr || inBufferCount == 0 || inLimit == 0) return 0;
    Model m;
    m.symbols = static_cast<ENetRangeCoder*>(context)->symbols;
    ENetSymbol* root = m.reset();
    Encoder enc;
    enc.out = outData;
    enc.outEnd = outData + outLimit;
    enet_uint16 predicted = 0;
    size_t order = 0;

    const enet_uint8* inData = static_cast<const enet_uint8*>(inBuffers->data);
    const enet_uint8* inEnd = inData + inBuffers->dataLength;
    ++inBuffers;
    --inBufferCount;

    for (;;) {
        if (inData >= inEnd) {
            if (inBufferCount == 0) break;
            inData = static_cast<const enet_uint8*>(inBuffers->data);
            inEnd = inData + inBuffers->dataLength;
            ++inBuffers;
            --inBufferCount;
            continue;
        }
        enet_uint8 value = *inData++;
        // Points at the link that the next symbol found must fill: first predicted, then the
        // parent field of each symbol in turn. This ties the byte's nodes together from the
        // longest context to the shortest.
        enet_uint16* parent = &predicted;
        enet_uint16 under, count;
        bool done = false;
        for (ENetSymbol* sub = &m.symbols[predicted]; sub != root; sub = &m.symbols[sub->parent]) {
            ENetSymbol* symbol = m.encodeWalk(sub, value, under, count, kSubcontextSymbolDelta, 0);
            *parent = enet_uint16(symbol - m.symbols);
            parent = &symbol->parent;
            enet_uint16 total = sub->total;
            // For the input AAA, the first two bytes are coded in the root as (66, 1, 257) and
            // (66, 4, 260). The third finds A in the one-byte context, with escapes 5 and total 7,
            // and is coded as (5, 2, 7).
            if (count > 0) {
                if (!enc.encode(sub->escapes + under, count, total)) return 0;
            } else {
                // An empty context has total 0 and sends nothing; the decoder skips it by the same
                // test.
                if (sub->escapes > 0 && sub->escapes < total && !enc.encode(0, sub->escapes, total)) return 0;
                sub->escapes += kSubcontextEscapeDelta;
                sub->total += kSubcontextEscapeDelta;
            }
            sub->total += kSubcontextSymbolDelta;
            // Keeps the 8-bit count and 16-bit total from overflowing. A count of 252 has just
            // become 254, so it is halved to 127.
            if (count > 0xFF - 2 * kSubcontextSymbolDelta || sub->total > 0xFF00) Model::rescale(sub, 0);
            if (count > 0) {
                done = true;
                break;
            }
        }
        if (!done) {
            ENetSymbol* symbol =
                m.encodeWalk(root, value, under, count, kContextSymbolDelta, kContextSymbolMinimum);
            *parent = enet_uint16(symbol - m.symbols);
            parent = &symbol->parent;
            if (!enc.encode(root->escapes + under, count, root->total)) return 0;
            root->total += kContextSymbolDelta;
            // Here count includes the advance 1, hence the limit is one higher. A stored 252 gives
            // 253, has just become 255 and is halved to 128.
            if (count > 0xFF - 2 * kContextSymbolDelta + kContextSymbolMinimum || root->total > 0xFF00)
                Model::rescale(root, kContextSymbolMinimum);
        }
        // The new node stands for three bytes of history once two are already in use. Its parent
        // is the same byte with one byte less, which keeps contexts at two.
        if (order >= kSubcontextOrder) {
            predicted = m.symbols[predicted].parent;
        } else {
            ++order;
        }
        // Tested only between bytes, when no node pointer is still in use. The decoder resets
        // after the same byte because it adds the same number of nodes, even if in another order.
        if (m.nextSymbol >= kResetAt) {
            root = m.reset();
            predicted = 0;
            order = 0;
        }
    }
    if (!enc.flush()) return 0;
    return size_t(enc.out - outData);
}

// Replays the encoder's model from the coded bytes. A result of 0 also covers a code that leads
// nowhere and output that does not fit, so it does not tell failure from an empty message.
size_t enet_range_coder_decompress(void* context, const enet_uint8* inData, size_t inLimit,
                                   enet_uint8* outData, size_t outLimit) {
    if (context == nullptr || inLimit == 0) return 0;
    Model m;
    m.symbols = static_cast<ENetRangeCoder*>(context)->symbols;
    ENetSymbol* root = m.reset();
    Decoder dec;
    dec.in = inData;
    dec.inEnd = inData + inLimit;
    dec.start();
    enet_uint8* out = outData;
    enet_uint8* outEnd = outData + outLimit;
    enet_uint16 predicted = 0;
    size_t order = 0;

    for (;;) {
        enet_uint16* parent = &predicted;
        enet_uint16 under = 0, count = 0;
        enet_uint8 value = 0;
        enet_uint16 bottom = 0;
        // Outlives the loop because it marks where the patch loop further down stops: at the
        // context that held the byte, or at the root.
        ENetSymbol* sub;
        bool found = false;
        for (sub = &m.symbols[predicted]; sub != root; sub = &m.symbols[sub->parent]) {
            if (sub->escapes <= 0) continue;
            enet_uint16 total = sub->total;
            if (sub->escapes >= total) continue;
            enet_uint32 code = dec.read(total);
            if (code < sub->escapes) {
                dec.decode(0, sub->escapes);
                continue;
            }
            code -= sub->escapes;
            ENetSymbol* symbol =
                m.decodeWalk(sub, enet_uint16(code), value, under, count, kSubcontextSymbolDelta, 0, false);
            // Bytes already written to outData stay there, but the return value does not count
            // them.
            if (symbol == nullptr) return 0;
            bottom = enet_uint16(symbol - m.symbols);
            dec.decode(sub->escapes + under, count);
            sub->total += kSubcontextSymbolDelta;
            if (count > 0xFF - 2 * kSubcontextSymbolDelta || sub->total > 0xFF00) Model::rescale(sub, 0);
            found = true;
            break;
        }
        if (!found) {
            enet_uint32 code = dec.read(root->total);
            if (code < root->escapes) {
                dec.decode(0, root->escapes);
                // The root's escape is the normal way out; running out of input is not, since
                // next() then supplies zeros.
                break;
            }
            code -= root->escapes;
            ENetSymbol* symbol = m.decodeWalk(root, enet_uint16(code), value, under, count,
                                              kContextSymbolDelta, kContextSymbolMinimum, true);
            if (symbol == nullptr) return 0;
            bottom = enet_uint16(symbol - m.symbols);
            dec.decode(root->escapes + under, count);
            root->total += kContextSymbolDelta;
            if (count > 0xFF - 2 * kContextSymbolDelta + kContextSymbolMinimum || root->total > 0xFF00)
                Model::rescale(root, kContextSymbolMinimum);
        }
        // Teach the contexts that escaped what the byte was, as the encoder did.
        for (ENetSymbol* patch = &m.symbols[predicted]; patch != sub; patch = &m.symbols[patch->parent]) {
            enet_uint16 pu, pc;
            ENetSymbol* symbol = m.encodeWalk(patch, value, pu, pc, kSubcontextSymbolDelta, 0);
            *parent = enet_uint16(symbol - m.symbols);
            parent = &symbol->parent;
            // A count of 0 means the byte was new here, so the escape weight grows as it did in
            // the encoder.
            if (pc <= 0) {
                patch->escapes += kSubcontextEscapeDelta;
                patch->total += kSubcontextEscapeDelta;
            }
            patch->total += kSubcontextSymbolDelta;
            if (pc > 0xFF - 2 * kSubcontextSymbolDelta || patch->total > 0xFF00) Model::rescale(patch, 0);
        }
        *parent = bottom;
        // Tested only when there is a byte to store, so a message of exactly outLimit bytes still
        // reaches its end mark.
        if (out >= outEnd) return 0;
        *out++ = value;
        if (order >= kSubcontextOrder) {
            predicted = m.symbols[predicted].parent;
        } else {
            ++order;
        }
        if (m.nextSymbol >= kResetAt) {
            root = m.reset();
            predicted = 0;
            order = 0;
        }
    }
    return size_t(out - outData);
}
