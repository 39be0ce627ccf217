/*
 * Writes and reads a tStreamItem as a short string, a 16-bit integer and a 32-bit integer. Load
 * must read the fields in exactly the order Store writes them.
 */
#include "framework/tvobject_stream_item.h"

#include "framework/tvobject_stream.h"

namespace framework {

void tStreamItem::Store(tTVStream& stream) const {
    stream.WriteStr(Text);
    stream.WriteInt16(SmallValue);
    stream.WriteInt32(Value);
}

void tStreamItem::Load(tTVStream& stream) {
    Text = stream.ReadStr();
    SmallValue = stream.ReadInt16();
    Value = stream.ReadInt32();
}

} // namespace framework
