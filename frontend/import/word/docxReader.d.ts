// The Word reader's own browser build (it carries the path and zip helpers it needs in a page).
declare module 'mammoth/mammoth.browser.js' {
  interface ReaderMessage {
    type: 'warning' | 'error';
    message: string;
  }
  interface ReaderImage {
    contentType: string;
  }
  interface ImageConverter {
    readonly brand: 'image converter';
  }
  interface ReaderOptions {
    /** Lines such as "p[style-name='Title'] => h1.title:fresh". */
    styleMap?: string[];
    /** Put before every id the reader writes (notes, bookmarks). */
    idPrefix?: string;
    convertImage?: ImageConverter;
  }
  const reader: {
    convertToHtml(input: { arrayBuffer: ArrayBuffer }, options?: ReaderOptions): Promise<{ value: string; messages: ReaderMessage[] }>;
    images: {
      imgElement(convert: (image: ReaderImage) => Promise<{ src: string; alt?: string }>): ImageConverter;
    };
  };
  export default reader;
}
