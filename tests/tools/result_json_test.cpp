/*
 * Checks the run report written as JSON, the PlainLines cleanup it applies to messages, and
 * BlockLog's trace of sent and received blocks. ResultJson is expected to turn the report's
 * Windows-1252 text into UTF-8, collapse line separators, and escape control characters in two
 * different ways. BlockLog stamps each record with the time since its creation and keeps the
 * device's identification text.
 */
#include "block_log.h"
#include "result_json.h"
#include "terminal_dialogs.h"

#include "devicelink/vek_tavlix_comport.h"
#include "framework/win1252.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace cli;

TEST(ResultJson, TheWholeSchemaInUtf8WithPlainLineEnds) {
    RunReport r;
    r.result = 32772;
    r.cancelled = false;
    r.message = framework::Win1252("Die Installation konnte nicht durchgeführt werden.\n\r\n\r") +
                "Fehler \"A\"\\B\x1b[2J";
    r.lastError = "Fehler beim Senden eines Blocks (Fehler: 1005)";
    r.port = "sim:periblock";
    r.newProtocol = false;
    r.baud = 19200;
    r.device = {"Ich bin ein PERIBLOCK!", 0, 0, false};
    r.files = {{framework::Win1252("ÄRGER.TXT"), 12, true}, {"B\x1b.BIN", 4096, false}};
    r.bytesSent = 12;
    // seconds is printed with three decimals, so 1.5 becomes 1.500.
    r.seconds = 1.5;
    EXPECT_EQ(ResultJson(r),
              "{\"result\": 32772, \"cancelled\": false, \"message\": \"Die Installation konnte "
              "nicht durchgef\xC3\xBChrt werden.\\n\\nFehler \\\"A\\\"\\\\B\\\\x1b[2J\", \"last_error\": "
              "\"Fehler beim Senden eines Blocks (Fehler: 1005)\", \"port\": \"sim:periblock\", "
              "\"protocol\": \"old\", \"baud\": 19200, \"device\": {\"identification\": \"Ich bin "
              "ein PERIBLOCK!\", \"ident\": 0, \"protocol_version\": 0, \"extended\": false}, "
              "\"files\": [{\"name\": \"\xC3\x84RGER.TXT\", \"size\": 12, \"sent\": true}, "
              "{\"name\": \"B\\u001b.BIN\", \"size\": 4096, \"sent\": false}], \"bytes_sent\": 12, "
              "\"seconds\": 1.500, \"state\": \"done\"}\n");
    r.newProtocol = true;
    r.files.clear();
    EXPECT_NE(ResultJson(r).find("\"protocol\": \"new\""), std::string::npos);
    EXPECT_NE(ResultJson(r).find("\"files\": []"), std::string::npos);
    EXPECT_EQ(JsonString(std::string("a\x01\tb", 4)), "\"a\\u0001\\tb\"");
}

TEST(ResultJson, WhileTheRunIsUnderWayOnlyItsState) {
    EXPECT_EQ(RunningJson(), "{\"state\": \"running\"}\n");
}

TEST(PlainLines, EveryLineSeparatorBecomesOneLineEnd) {
    // A \n\r pair counts as one separator, like \r\n, while \r\r is two.
    EXPECT_EQ(PlainLines("a\n\r\n\rb"), "a\n\nb");
    EXPECT_EQ(PlainLines("a\r\nb\rc\nd"), "a\nb\nc\nd");
    EXPECT_EQ(PlainLines("kein\r\rPERIBLOCK"), "kein\n\nPERIBLOCK");
    // Input bytes are read as Windows-1252, so 0xDF becomes its two-byte UTF-8 form.
    EXPECT_EQ(PlainLines("Anschlu\xDF"), "Anschlu\xC3\x9F");
}

TEST(PlainLines, OtherControlCharactersAreShownEscaped) {
    // Tab, DEL and bytes such as 0x9d are written as \x text instead of passed through. A trailing
    // \n\r is a single line end.
    EXPECT_EQ(PlainLines("A\x1b]0;owned\x07\rB\tC\x7f\x9d"), "A\\x1b]0;owned\\x07\nB\\x09C\\x7f\\x9d");
    EXPECT_EQ(PlainLines("\x1b\n\r"), "\\x1b\n");
}

TEST(BlockLog, TraceLinesAndTheDeviceIdentification) {
    uint64_t now = 1000;
    // The clock stands at 1000 when the log is made, so records logged at 3456 show 2.456, the
    // seconds since then.
    BlockLog log([&] { return now; });
    std::ostringstream sink;
    log.AddSink(sink);
    const uint8_t identify[] = {8, 'K', 'o', 'm', 'm', 'a', 'n', 'd', 'o', 0x88, 0x13};
    now = 3456;
    log({devicelink::BlockRecord::Sent, 11, identify, 0, 0, 0});
    std::vector<uint8_t> answer = {21};
    const std::string text = "Ich bin ein VESTRANO!";
    answer.insert(answer.end(), text.begin(), text.end());
    // The answer is a byte 21 followed by the 21 characters of the text. Identification returns
    // that text.
    log({devicelink::BlockRecord::Received, 22, answer, 0, 0, 0});
    std::vector<uint8_t> big(100, 0xAB);
    log({devicelink::BlockRecord::Sent, 4000, big, 1005, 0, 0});
    log({devicelink::BlockRecord::Received, 0, {}, 2, 0, 0});

    EXPECT_EQ(log.Identification(), "Ich bin ein VESTRANO!");
    std::istringstream lines(sink.str());
    std::string line;
    std::getline(lines, line);
    // Each line gives the time, the direction, the length field, the bytes in hex and the status.
    EXPECT_EQ(line, "2.456 sent 11 084b6f6d6d616e646f8813 status 0");
    std::getline(lines, line);
    EXPECT_TRUE(line.starts_with("2.456 recv 22 1549636820")) << line;
    std::getline(lines, line);
    std::string hex;
    for (int i = 0; i < 64; ++i)
        hex += "ab";
    EXPECT_EQ(line, "2.456 sent 4000 " + hex + " status 1005") << "the first 64 bytes only";
    std::getline(lines, line);
    // A record without bytes prints - in place of the hex.
    EXPECT_EQ(line, "2.456 recv 0 - status 2");
}
