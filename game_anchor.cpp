// Keeps the game library non-empty before the first gameplay folder has sources.
