#include "platform/memory.h"

#include <malloc.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/text.h"

namespace {
// A global atom: its name as first added and the number of references held.
struct AtomRec {
    std::string name;
    int refs = 0;
};
// String atoms live in 0xC000..0xFFFF, as on Windows; the index is atom - 0xC000.
constexpr ATOM kFirstAtom = 0xC000;
std::vector<AtomRec> g_atoms;

// A global memory block: its bytes and its lock count.
struct BlockRec {
    std::vector<unsigned char> bytes;
    int locks = 0;
};
std::map<HGLOBAL, BlockRec> g_blocks;
HGLOBAL g_nextHandle = 1;

AtomRec* FindAtom(ATOM atom) {
    if (atom < kFirstAtom) return nullptr;
    const size_t index = atom - kFirstAtom;
    if (index >= g_atoms.size() || g_atoms[index].refs == 0) return nullptr;
    return &g_atoms[index];
}
}  // namespace

ATOM GlobalAddAtom(const char* name) {
    if (name == nullptr || name[0] == '\0' || std::strlen(name) > 255) return 0;
    size_t freeSlot = g_atoms.size();
    for (size_t i = 0; i < g_atoms.size(); ++i) {
        if (g_atoms[i].refs > 0 && EqualsNoCase(g_atoms[i].name, name)) {
            ++g_atoms[i].refs;
            return static_cast<ATOM>(kFirstAtom + i);
        }
        if (g_atoms[i].refs == 0 && freeSlot == g_atoms.size()) freeSlot = i;
    }
    if (freeSlot >= 0x4000) return 0;
    if (freeSlot == g_atoms.size()) g_atoms.emplace_back();
    g_atoms[freeSlot].name = name;
    g_atoms[freeSlot].refs = 1;
    return static_cast<ATOM>(kFirstAtom + freeSlot);
}

ATOM GlobalDeleteAtom(ATOM atom) {
    AtomRec* rec = FindAtom(atom);
    if (rec == nullptr) return atom;  // not an atom we hold: failure returns the atom
    if (--rec->refs == 0) rec->name.clear();
    return 0;
}

UINT GlobalGetAtomName(ATOM atom, char* buf, int size) {
    const AtomRec* rec = FindAtom(atom);
    if (rec == nullptr || buf == nullptr || size <= 0) return 0;
    CopyLimited(buf, rec->name, size);
    return static_cast<UINT>(std::strlen(buf));
}

int GlobalAtomCount() {
    int n = 0;
    for (const AtomRec& rec : g_atoms)
        if (rec.refs > 0) ++n;
    return n;
}

// The largest block handed out; a larger request fails with 0 instead of exhausting memory.
constexpr DWORD kMaxBlockBytes = 16u * 1024u * 1024u;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    if (g_blocks.size() >= 0xFFFE || bytes > kMaxBlockBytes) return 0;
    // Handles run through 1..0xFFFF and skip those still in use.
    while (g_nextHandle == 0 || g_blocks.count(g_nextHandle) != 0) ++g_nextHandle;
    const HGLOBAL h = g_nextHandle++;
    BlockRec& block = g_blocks[h];
    // The bytes are always zeroed; GMEM_ZEROINIT only promises what we do anyway.
    (void)flags;
    block.bytes.assign(bytes, 0);
    return h;
}

void* GlobalLock(HGLOBAL h) {
    auto it = g_blocks.find(h);
    if (it == g_blocks.end()) return nullptr;
    ++it->second.locks;
    // A zero-sized block still gives a valid, distinct pointer.
    if (it->second.bytes.empty()) it->second.bytes.reserve(1);
    return it->second.bytes.data();
}

BOOL GlobalUnlock(HGLOBAL h) {
    auto it = g_blocks.find(h);
    if (it == g_blocks.end() || it->second.locks == 0) return FALSE;
    --it->second.locks;
    return it->second.locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL h) {
    auto it = g_blocks.find(h);
    if (it == g_blocks.end()) return h;
    g_blocks.erase(it);
    return 0;
}

DWORD GlobalSize(HGLOBAL h) {
    auto it = g_blocks.find(h);
    return it == g_blocks.end() ? 0 : static_cast<DWORD>(it->second.bytes.size());
}

int GlobalBlockCount() { return static_cast<int>(g_blocks.size()); }

void ReleaseFreeMemory() { malloc_trim(0); }
