#include "game/data/EncryptUtil.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"
#include "game/data/ProtectedFileKey.h"
#include "game/data/StringUtil.h"

#include <climits>
#include <memory>
#include <openssl/evp.h>

namespace {

static_assert(sizeof(SIXFOLD_PROTECTED_FILE_KEY) == 33, "the protected-file key is 32 characters");

constexpr size_t kBlock = 16;

const unsigned char* cipherKey() {
    return reinterpret_cast<const unsigned char*>(SIXFOLD_PROTECTED_FILE_KEY);
}
const unsigned char* cipherVector() {
    return cipherKey() + kBlock;
}

size_t roundUpToBlock(size_t length) {
    return (length + kBlock - 1) / kBlock * kBlock;
}

unsigned char* bytesOf(std::string& text) {
    return reinterpret_cast<unsigned char*>(text.data());
}
const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-128-CBC without padding over whole blocks; empty on any failure.
std::string runCipher(std::string_view input, bool encrypting) {
    if (input.size() % kBlock != 0 || input.size() > INT_MAX - kBlock) {
        return {};
    }
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, cipherKey(), cipherVector(),
                                      encrypting ? 1 : 0) != 1) {
        return {};
    }
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    std::string output(input.size() + kBlock, '\0');
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(context.get(), bytesOf(output), &written, bytesOf(input),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), bytesOf(output) + written, &finalWritten) != 1) {
        return {};
    }
    output.resize(static_cast<size_t>(written) + static_cast<size_t>(finalWritten));
    return output;
}

std::string encodeBase64(std::string_view bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(bytesOf(text), bytesOf(bytes), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

bool isBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Strict standard Base64: whole quartets, only the alphabet, at most two "=" at the very end. A
// line end after the text (as other tools write one) is allowed. Empty on anything else.
std::string decodeBase64(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    if (text.size() % 4 != 0 || text.size() > INT_MAX) {
        return {};
    }
    size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    for (size_t i = 0; i < text.size() - padding; ++i) {
        if (!isBase64Character(text[i])) {
            return {};
        }
    }
    std::string bytes(text.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(bytesOf(bytes), bytesOf(text), static_cast<int>(text.size()));
    if (length < 0 || static_cast<size_t>(length) < padding) {
        return {};
    }
    // EVP_DecodeBlock counts the bytes that the "=" padding stands in for.
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

} // namespace

std::string EncryptUtil::encrypt(std::string_view plain) {
    std::string padded(plain);
    padded.resize(roundUpToBlock(plain.size()), '\0');
    return encodeBase64(runCipher(padded, true));
}

std::string EncryptUtil::decrypt(std::string_view protectedText) {
    // A decoded length that is not a multiple of 16 is a damaged file: runCipher refuses it.
    return runCipher(decodeBase64(protectedText), false);
}

std::string EncryptUtil::fullPathForFilename(std::string_view name, bool fromAssets) {
    if (fromAssets) {
        const auto found = engine::files().fullPathForFilename(name);
        return found ? found->string() : std::string();
    }
    return (engine::files().writablePath() / "").string() + std::string(name);
}

std::string EncryptUtil::getFileData(const std::string& path, bool encrypted) {
    auto contents = engine::files().getContents(path);
    if (!contents) {
        return {};
    }
    return encrypted ? decrypt(*contents) : std::move(*contents);
}

bool EncryptUtil::writeToFile(std::string_view data, const std::string& path, bool encrypted) {
    return engine::writeFileAtomically(path, encrypted ? encrypt(data) : std::string(data));
}

bool EncryptUtil::writeJsonToFile(const Json::Value& document, std::string_view name, bool encrypted) {
    return writeToFile(document.toStyledString(), fullPathForFilename(name, false), encrypted);
}

Json::Value EncryptUtil::loadJson(std::string_view name, bool fromAssets, bool encrypted, bool* wellFormed) {
    if (wellFormed != nullptr) {
        *wellFormed = false;
    }
    const std::string data = getFileData(fullPathForFilename(name, fromAssets), encrypted);
    if (data.empty()) {
        return Json::Value(0);
    }
    const std::string text = StringUtil::dataToString(data);
    Json::Value document;
    const bool parsed = engine::parseJsonText(text, document);
    if (wellFormed != nullptr) {
        *wellFormed = parsed;
    }
    return document;
}

Csv EncryptUtil::loadCsv(std::string_view name, bool fromAssets, bool encrypted) {
    Csv table;
    const std::string data = getFileData(fullPathForFilename(name, fromAssets), encrypted);
    if (!data.empty()) {
        table.parse(StringUtil::dataToString(data));
    }
    if (!table.errorText().empty()) {
        // The rows before the fault are kept; what follows it is missing from the game.
        engine::warningLog("csv: %s line %zu: %s; the table ends before it", std::string(name).c_str(),
                           table.errorLine(), table.errorText().c_str());
    }
    return table;
}

bool EncryptUtil::isFileExistWritablePath(std::string_view name) {
    std::error_code error;
    return std::filesystem::is_regular_file(engine::files().writablePath() / std::filesystem::path(name),
                                            error);
}
