/// <reference types="vite/client" />

/** Storage mode fixed by the build (TAMSEL_STORAGE_MODE). */
declare const __TAMSEL_STORAGE_MODE__: 'local' | 'cloud';
