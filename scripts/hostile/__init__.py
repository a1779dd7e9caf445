"""The hostile inputs of every class, replayed against a built `brawl` by scripts/hostile_inputs.py."""
