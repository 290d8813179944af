#pragma once
// Snippet files as users write them: Japanese business phrases and ASCII (names, numbers,
// addresses, URLs) in UTF-8, in lines ended with CR LF. Made from a fixed seed, so every run
// measures the same bytes.
#include <cstdint>
#include <string>

namespace bench {

enum class Mix {
    Mixed,     // mostly Japanese with ASCII between, as in a reply template
    Ascii,     // English only
    Japanese,  // no ASCII except the line breaks
};

// The pieces snippets are made of: Japanese business phrases and English ones.
inline const char* const kJapanese[] = {
    "お世話になっております。",
    "株式会社オストレル営業部の山田でございます。",
    "先日はお忙しいところ、お時間をいただきありがとうございました。",
    "ご依頼の件につきまして、下記のとおりご連絡いたします。",
    "ご不明な点がございましたら、お気軽にお問い合わせください。",
    "引き続きよろしくお願い申し上げます。",
    "納期は来週水曜日を予定しております。",
    "添付の資料をご確認いただけますと幸いです。",
    "〒一〇〇―〇〇〇五　東京都千代田区丸の内",
    "（税込）",
    "🙇",
};
inline const char* const kAscii[] = {
    "Thank you for your message. ",
    "Order No. 2024-0815-0042 ",
    "https://example.com/support/faq?id=1234 ",
    "Tel: +81-3-1234-5678 ",
    "yamada@example.co.jp ",
    "Please find the attached file. ",
    "Best regards, ",
    "Invoice total: 12,345 JPY ",
};
inline constexpr size_t kJapaneseCount = sizeof kJapanese / sizeof *kJapanese;
inline constexpr size_t kAsciiCount = sizeof kAscii / sizeof *kAscii;

// About `bytes` bytes (never more) of UTF-8 text in whole characters, ending in CR LF.
inline std::string MakeSnippet(size_t bytes, Mix mix, uint32_t seed = 1)
{
    constexpr size_t nJ = kJapaneseCount;
    constexpr size_t nA = kAsciiCount;

    uint32_t state = seed * 2654435761u + 12345u;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };

    std::string out;
    const size_t body = bytes > 2 ? bytes - 2 : 0;  // room for the closing CR LF
    size_t lineLength = 0;
    for (;;) {
        const uint32_t r = next();
        bool japanese = mix == Mix::Japanese || (mix == Mix::Mixed && r % 4 != 0);
        std::string piece = japanese ? kJapanese[(r >> 8) % nJ] : kAscii[(r >> 8) % nA];
        if (lineLength + piece.size() > 120) {
            piece.insert(0, "\r\n");
            lineLength = 0;
        }
        if (out.size() + piece.size() > body) break;
        out += piece;
        lineLength += piece.size();
    }
    // Fill the last gap with ASCII or whole three-byte characters, so the size is close to asked.
    while (out.size() + (mix == Mix::Japanese ? 3 : 1) <= body) out += mix == Mix::Japanese ? "。" : ".";
    if (bytes >= 2) out += "\r\n";
    return out;
}

// A short snippet of two lines, as most are: a Japanese phrase with a piece of English, then a
// line of English. Different for each seed.
inline std::string TwoLineSnippet(uint32_t seed)
{
    uint32_t r = seed * 2654435761u + 12345u;
    r ^= r >> 15;
    return std::string(kJapanese[r % kJapaneseCount]) + kAscii[(r >> 8) % kAsciiCount] + "\r\n" +
           kAscii[(r >> 16) % kAsciiCount] + kJapanese[(r >> 24) % kJapaneseCount];
}

}  // namespace bench
