// Texts that the save files take their defaults from.
#pragma once

// The resource manager's text for key; "" when the key is missing or no texts are loaded.
const char* SaveText(const char* key);

// Copies text into a field of size bytes, cut to size - 1 characters and terminated.
void CopyText(char* field, int size, const char* text);
