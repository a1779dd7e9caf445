/*
 * Seals a plain XML promotion document with the pass phrase from the content's settings.json, or
 * opens an enciphered one. The command-line parse fills PromoOptions and records the chosen
 * action; promo() then finds the content folder, takes the phrase, reads the document and
 * transforms it. The helpers refuse input by throwing BadInput, which promo() turns into one line
 * on stderr and exit code 2. Output comes last, so a refused document leaves an existing output
 * file as it was.
 */
#include "app/promo_command.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "app/commands.h"
#include "runtime/content/reading.h"
#include "promo/cipher/text_cipher.h"

namespace fs = std::filesystem;

namespace brawl {

namespace {

// Marks the failures that promo() reports itself; exceptions of other types pass through to its
// caller.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string read_file(const std::string& path) {
    auto text = engine::reading::text_of(path);
    if (!text) throw BadInput(path + ": cannot read");
    return *std::move(text);
}

std::string pass_phrase(const std::string& assets) {
    const std::string settings = (fs::path(assets) / "settings.json").string();
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(read_file(settings));
    } catch (const nlohmann::json::parse_error& e) {
        throw BadInput(settings + ": " + e.what());
    }
    // Valid JSON that is not an object takes the end iterator, so it meets the same refusal as a
    // missing, non-string or empty phrase.
    const auto it = j.is_object() ? j.find("Cipher_Passwords") : j.end();
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty())
        throw BadInput(settings + ": /Cipher_Passwords: expected the promotion pass phrase (a string)");
    return it->get<std::string>();
}

// A document the game could not parse is refused before it is sealed.
void check_xml(const std::string& file, const std::string& text) {
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (r) return;
    const std::string_view before(text.data(), std::min(static_cast<size_t>(r.offset), text.size()));
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t column = before.size() - (before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1) + 1;
    throw BadInput(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": not a well-formed XML document: " +
                   r.description());
}

void write_out(const std::string& output, const std::string& text) {
    if (output.empty()) {
        std::cout << text;
        return;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    // The flush forces buffered bytes out here, so a late write failure is still reported instead
    // of ending in exit code 0.
    if (!(out << text) || !out.flush()) throw BadInput(output + ": cannot write");
}

}  // namespace

CLI::App* add_promo_command(CLI::App& cli, PromoOptions& options) {
    auto* promo = cli.add_subcommand("promo", "encipher and decipher promotion documents with the content's pass phrase");
    // Both subcommands bind to the same fields of options, which works because exactly one of them
    // is accepted.
    promo->require_subcommand(1);
    auto add = [&](const char* name, const char* help, const char* file_help, PromoOptions::Action action) {
        auto* sub = promo->add_subcommand(name, help);
        sub->add_option("file", options.file, file_help)->required()->check(CLI::ExistingFile);
        sub->add_option("-o,--output", options.output, "write the result here (default: stdout)");
        sub->add_option("--assets", options.assets, "content folder whose settings.json holds the pass phrase")
            ->check(CLI::ExistingDirectory);
        // Runs during the parse, after this function has returned: action is therefore copied,
        // while options is held by reference and must outlive the parse.
        sub->callback([&options, action] { options.action = action; });
    };
    add("seal", "encipher a promotion document (XML) as the game reads it", "plain XML document",
        PromoOptions::Action::Seal);
    add("open", "decipher a promotion document to its XML", "enciphered document", PromoOptions::Action::Open);
    return promo;
}

int promo(const PromoOptions& options) {
    try {
        const std::string assets = assets_dir(CommonOptions{options.assets, ""});
        const std::string phrase = pass_phrase(assets);
        const std::string text = read_file(options.file);
        if (options.action == PromoOptions::Action::Seal) {
            check_xml(options.file, text);
            std::string sealed;
            // The cipher's exception is not a BadInput, so it is translated here to reach the
            // handler below with the file's name.
            try {
                sealed = promo::cipher::encrypt_text(text, phrase);
            } catch (const std::invalid_argument&) {
                throw BadInput(options.file + ": not UTF-8 text");
            }
            write_out(options.output, sealed + "\n");
        } else {
            const std::optional<std::string> plain = promo::cipher::decrypt_text(text, phrase);
            if (!plain)
                throw BadInput(options.file + ": does not decipher with the pass phrase of " + assets +
                               "/settings.json (another pass phrase, or not a promotion document)");
            write_out(options.output, *plain);
        }
        return 0;
    } catch (const BadInput& e) {
        std::cerr << "brawl: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace brawl
