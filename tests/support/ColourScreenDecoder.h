#pragma once
// Reads back what the colour receiver sent its handsets, for the games' tests: the stored blocks
// (0xC2 packets, by number), the commands to one handset (0xC0) and, in each, the display
// instructions with their operands, the registers that select stored blocks, the text objects and
// the objects they are grouped in. It is the inverse of the instruction encoders of
// handsets/KV2Commands.cpp.
//
//   ColourScreenDecoder screens;
//   driver.SetCommitObserver([&](const COutCom& c) { screens.Add(c); });   // or AddReport(...)
//   screens.Block(20)->Has(0x15);
//   screens.LastScreen(17)->HasRegister(2, 49, 1);
//   screens.Block(4)->TextOf(0) == "Public Poll";
//
// Two forms of the encoders share their bytes and are read one way here: a short register of
// count 0 reads as count 8 (both are written 0xE0 + r), and 0x80 + r is read as the long register
// form (the pair form is never followed by a third byte).

#include "session/Interface.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

class ColourScreenDecoder {
public:
    struct Register {
        int reg = 0;
        int value = 0;
        int count = 0;
        bool operator==(const Register&) const = default;
    };
    // A text drawn (0x10), given to an object (0x30) or written into a field (0x50).
    struct Text {
        int op = 0x10;
        int id = 0;
        int font = 0; // 0x00, 0x40 or 0x80
        int x = 0;
        int y = 0;
        int colour = -1; // the colour escape at the text's front, -1 none
        bool flag = false;
        QString text;
        int object = -1; // the object (0x02) the instruction stands in, -1 none
    };
    struct Instruction {
        int op = 0;
        std::vector<int> operands; // the bytes after the operation, data and strings included
        int object = -1;           // the enclosing object, -1 none
    };
    struct Command {
        int kind = 0;      // the first byte: 0xC0 one handset, 0xC2 a stored block, others as sent
        int block = -1;    // 0xC2: the block number
        int handset = 0;   // 0xC0: the handset id
        int sequence = 0;  // 0xC0
        int flags = 0;     // 0xC0
        bool valid = true; // false when the bytes did not decode to the end
        std::vector<BYTE> bytes;
        std::vector<Instruction> instructions;
        std::vector<Register> registers;
        std::vector<Text> texts;

        bool Has(int op) const {
            for (const Instruction& i : instructions)
                if (i.op == op)
                    return true;
            return false;
        }
        std::vector<Instruction> All(int op) const {
            std::vector<Instruction> found;
            for (const Instruction& i : instructions)
                if (i.op == op)
                    found.push_back(i);
            return found;
        }
        bool HasRegister(int reg, int value, int count) const {
            for (const Register& r : registers)
                if (r == Register{reg, value, count})
                    return true;
            return false;
        }
        // The text of a text object or field id (the first one written), empty when none.
        QString TextOf(int id, int op = 0x10) const {
            const Text* t = FindText(id, op);
            return t ? t->text : QString();
        }
        const Text* FindText(int id, int op = 0x10) const {
            for (const Text& t : texts)
                if (t.id == id && t.op == op)
                    return &t;
            return nullptr;
        }
        // The objects selected (0x03), in order.
        std::vector<int> SelectedObjects() const {
            std::vector<int> objects;
            for (const Instruction& i : instructions)
                if (i.op == 0x03 && !i.operands.empty())
                    objects.push_back(i.operands[0]);
            return objects;
        }
        // Every text in order, for messages.
        QStringList TextList() const {
            QStringList list;
            for (const Text& t : texts)
                list << t.text;
            return list;
        }
        // The operation list and registers, for failure messages.
        QString Describe() const {
            QStringList parts;
            parts << (kind == 0xC2   ? QStringLiteral("block %1").arg(block)
                      : kind == 0xC0 ? QStringLiteral("handset %1").arg(handset)
                                     : QStringLiteral("command %1").arg(kind, 2, 16));
            for (const Register& r : registers)
                parts << QStringLiteral("reg(%1,%2,%3)").arg(r.reg).arg(r.value).arg(r.count);
            for (const Instruction& i : instructions)
                if (i.op < 0x80)
                    parts << QStringLiteral("%1").arg(i.op, 2, 16, QLatin1Char('0'));
            for (const Text& t : texts)
                parts << QStringLiteral("'%1'").arg(t.text);
            if (!valid)
                parts << QStringLiteral("<undecoded>");
            return parts.join(' ');
        }
    };

    // One committed command (its payload, as the commit observer sees it).
    void Add(const COutCom& record) { Add(record.Payload(), record.Length()); }
    // One output report as written to the device: report id, payload length, payload.
    void AddReport(const QByteArray& report) {
        if (report.size() < 2)
            return;
        const int length = std::min<int>(uint8_t(report[1]), int(report.size()) - 2);
        Add(reinterpret_cast<const BYTE*>(report.constData()) + 2, length);
    }
    void Add(const BYTE* payload, int length) {
        if (!payload || length < 1)
            return;
        Command command;
        command.bytes.assign(payload, payload + length);
        command.kind = payload[0];
        int at = 1;
        if (command.kind == 0xC2) {
            if (length < 3) {
                command.valid = false;
            } else {
                command.block = payload[1] | payload[2] << 8;
                at = 3;
                // The rest of a picture or palette begun in the packet before.
                if (m_carry > 0 && m_carryBlock + 1 == command.block) {
                    const int taken = std::min(m_carry, length - at);
                    at += taken;
                    m_carry -= taken;
                    m_carryBlock = command.block;
                } else {
                    m_carry = 0;
                }
                Decode(command, payload, length, at);
            }
            m_blocks[command.block] = command;
        } else if (command.kind == 0xC0) {
            if (length < 4) {
                command.valid = false;
            } else {
                command.sequence = payload[1];
                command.handset = payload[2];
                command.flags = payload[3];
                Decode(command, payload, length, 4);
            }
            m_screens[command.handset].push_back(command);
        }
        m_commands.push_back(command);
    }
    void Clear() {
        m_commands.clear();
        m_blocks.clear();
        m_screens.clear();
        m_carry = 0;
    }

    // The last content stored under a block number, null when none was sent.
    const Command* Block(int number) const {
        const auto found = m_blocks.find(number);
        return found == m_blocks.end() ? nullptr : &found->second;
    }
    // The commands sent to one handset, in order, and the last one.
    std::vector<Command> Screens(int handset) const {
        const auto found = m_screens.find(handset);
        return found == m_screens.end() ? std::vector<Command>() : found->second;
    }
    const Command* LastScreen(int handset) const {
        const auto found = m_screens.find(handset);
        return found == m_screens.end() || found->second.empty() ? nullptr : &found->second.back();
    }
    const std::vector<Command>& Commands() const { return m_commands; }
    // The numbers of the blocks stored, ascending.
    std::vector<int> BlockNumbers() const {
        std::vector<int> numbers;
        for (const auto& [number, command] : m_blocks)
            numbers.push_back(number);
        return numbers;
    }
    // How many commands began with that byte.
    int CountKind(int kind) const {
        int n = 0;
        for (const Command& c : m_commands)
            n += c.kind == kind ? 1 : 0;
        return n;
    }

private:
    // Reads a string: the escapes of the string encoder turned back into characters (a glyph
    // number the test cannot map reads as U+FFFD). Answers the bytes read.
    static QString ReadString(const BYTE* p, int n, int& colour) {
        QString text;
        colour = -1;
        for (int i = 0; i < n; ++i) {
            const int b = p[i];
            if (i == 0 && b >= 0x10 && b < 0x20) {
                colour = b - 0x10;
            } else if (b == 0x7F) {
                text += QChar(char16_t(0xD7));
            } else if (b == 0x80) {
                text += QChar(char16_t(0xF7));
            } else if (b == 0x9F || b == 0x9E) {
                text += QChar(char16_t(0xFFFD));
                i += b == 0x9F ? 1 : 2;
            } else if (b >= 0xA0) {
                text += QChar(char16_t(0xFFFD));
            } else {
                text += QChar(char16_t(b));
            }
        }
        // An empty string travels as one blank.
        return text == QStringLiteral(" ") ? QString() : text;
    }

    // The operand bytes an operation takes after it, from its first operands; -1 unknown.
    static int OperandCount(int op, const BYTE* p, int left) {
        auto at = [&](int i) { return i < left ? int(p[i]) : 0; };
        switch (op) {
        case 0x01:
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x0F:
        case 0x27:
        case 0x60:
        case 0xFF:
            return 0;
        case 0x03:
        case 0x05:
        case 0x08:
        case 0x31:
        case 0x32:
        case 0x34:
        case 0x35:
        case 0x36:
        case 0x41:
        case 0x42:
        case 0x46:
        case 0x53:
        case 0x70:
            return 1;
        case 0x04:
        case 0x37:
        case 0x52:
        case 0x54:
        case 0x61:
            return 2;
        case 0x0E:
            return (at(0) & 0x80) ? 2 : 1;
        case 0x10:
            return 4 + at(3);
        case 0x11:
            return 6;
        case 0x13:
        case 0x18:
        case 0x24:
        case 0x51:
        case 0x56:
            return 3;
        case 0x15:
            return (at(0) & 0x80) ? 2 + 2 * at(1) : 1 + 2 * at(0);
        case 0x17:
            return at(5) != 0 ? 12 : 7;
        case 0x19:
        case 0x1E:
            return 4;
        case 0x1A:
            return 10;
        case 0x1B:
            return 1;
        case 0x1C:
            return (at(7) >> 6) == 2 ? 14 : 13;
        case 0x1F:
            return 7;
        case 0x20:
            return (at(0) & 0x80) ? 5 : 4;
        case 0x21:
            return 8;
        case 0x22:
            return (at(0) & 0x80) ? 4 : 3;
        case 0x23:
            return at(1) == 255 ? 2 : 3;
        case 0x30:
        case 0x50:
            return 2 + at(1);
        case 0x55:
            return 10;
        default:
            break;
        }
        if (op >= 0x80 && op < 0xA0)
            return 2;
        if ((op >= 0xA0 && op < 0xC0) || (op >= 0xE0 && op < 0xFF))
            return 1;
        if (op >= 0xC0 && op < 0xE0)
            return 3;
        return -1;
    }

    void Decode(Command& command, const BYTE* p, int length, int at) {
        int object = -1;
        int objectEnd = -1;
        while (at < length) {
            if (object >= 0 && at >= objectEnd)
                object = -1;
            const int op = p[at++];
            // The grouping instructions: an object (0x02) or block (0x57) holds the instructions
            // of its length.
            if (op == 0x02 || op == 0x57) {
                if (at + 2 > length) {
                    command.valid = false;
                    return;
                }
                Instruction begin{op, {p[at], p[at + 1]}, object};
                command.instructions.push_back(begin);
                if (op == 0x02) {
                    object = p[at];
                    objectEnd = at + 2 + p[at + 1];
                }
                at += 2;
                continue;
            }
            // A picture whose pixels go on in the next packet.
            if (op == 0x12) {
                if (at + 8 > length) {
                    command.valid = false;
                    return;
                }
                const int n = p[at + 6] | p[at + 7] << 8;
                const int here = std::min(n, length - at - 8);
                Instruction picture{op, std::vector<int>(p + at, p + at + 8 + here), object};
                command.instructions.push_back(picture);
                at += 8 + here;
                if (here < n) {
                    m_carry = n - here;
                    m_carryBlock = command.block;
                }
                continue;
            }
            const int count = OperandCount(op, p + at, length - at);
            if (count < 0) {
                command.valid = false;
                return;
            }
            if (op == 0x15 && at + count > length && command.kind == 0xC2) {
                // A palette going on in the next packet.
                command.instructions.push_back({op, std::vector<int>(p + at, p + length), object});
                m_carry = at + count - length;
                m_carryBlock = command.block;
                return;
            }
            if (at + count > length) {
                command.valid = false;
                return;
            }
            Instruction instruction{op, std::vector<int>(p + at, p + at + count), object};
            command.instructions.push_back(instruction);
            const std::vector<int>& o = instruction.operands;
            if (op == 0x10) {
                Text text;
                text.op = op;
                text.id = o[0] & 0x1F;
                text.font = o[0] & 0xC0;
                text.flag = (o[0] & 0x20) != 0;
                text.x = o[1];
                text.y = o[2];
                text.text = ReadString(p + at + 4, o[3], text.colour);
                text.object = object;
                command.texts.push_back(text);
            } else if (op == 0x30 || op == 0x50) {
                Text text;
                text.op = op;
                text.id = op == 0x30 ? (o[0] & 0x7F) : o[0];
                text.flag = op == 0x30 && (o[0] & 0x80);
                text.text = ReadString(p + at + 2, o[1], text.colour);
                text.object = object;
                command.texts.push_back(text);
            } else if (op >= 0x80 && op < 0xA0) {
                command.registers.push_back({op - 0x80, o[0] | ((o[1] & 0x80) ? 0x100 : 0), o[1] & 0x7F});
            } else if ((op >= 0xA0 && op < 0xC0) || (op >= 0xE0 && op < 0xFF)) {
                const int n = ((op & 0x40) ? 4 : 0) + (o[0] >> 6);
                command.registers.push_back({op & 0x1F, o[0] & 63, n + 1});
            }
            at += count;
            // A colour followed by a register's short form begins a point list: line starts
            // (0xA0 + r) and point pairs up to the list's end (0xFF).
            if (op == 0x1B && at < length && p[at] >= 0xA0 && p[at] < 0xC0) {
                Instruction points{0x1B00, {}, object};
                while (at < length && p[at] != 0xFF) {
                    if (p[at] >= 0xA0 && p[at] < 0xC0) {
                        points.operands.push_back(p[at++]);
                    } else if (at + 1 < length) {
                        points.operands.push_back(p[at]);
                        points.operands.push_back(p[at + 1]);
                        at += 2;
                    } else {
                        command.valid = false;
                        return;
                    }
                }
                command.instructions.push_back(points);
            }
        }
    }

    std::vector<Command> m_commands;
    std::map<int, Command> m_blocks;
    std::map<int, std::vector<Command>> m_screens;
    int m_carry = 0;
    int m_carryBlock = -1;
};
