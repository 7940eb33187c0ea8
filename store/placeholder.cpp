// Placeholder translation unit: delete it once the folder has sources of its own.
