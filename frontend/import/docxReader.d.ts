// The Word reader's own browser build (it carries the path and zip helpers it needs in a page).
declare module 'mammoth/mammoth.browser.js' {
  interface ReaderMessage {
    type: 'warning' | 'error';
    message: string;
  }
  const reader: {
    convertToHtml(input: { arrayBuffer: ArrayBuffer }): Promise<{ value: string; messages: ReaderMessage[] }>;
  };
  export default reader;
}
