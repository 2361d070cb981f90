// The tools' WebAssembly builds read no input: their searches' polls find nothing waiting.
Module['zorvaInput'] = { available: () => false, read: () => 0 };
