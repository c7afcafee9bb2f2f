// The engine layer: see the headers in this folder.
