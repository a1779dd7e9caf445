#pragma once
// `brawl promo seal FILE` and `brawl promo open FILE`: encipher and decipher promotion documents
// with the pass phrase of the content's build settings, for content authors.
#include <string>

#include <CLI/CLI.hpp>

namespace brawl {

struct PromoOptions {
    enum class Action { Seal, Open };
    Action action = Action::Open;
    std::string assets;  // default: the content folder of the source tree
    std::string file;
    std::string output;  // default: stdout
};

// Adds the `promo` subcommand with `seal` and `open`; the parse fills `options`.
CLI::App* add_promo_command(CLI::App& cli, PromoOptions& options);
// 0 done, 2 bad input (message on stderr naming the file and the place).
int promo(const PromoOptions& options);

}  // namespace brawl
