// The shape of the prompt text tables: every language's table has every text.
interface QuickActionText {
  label: string;
  request: string;
}

export type QuickActionId = 'plot' | 'next' | 'character' | 'continue' | 'twist' | 'feedback' | 'rescue' | 'polish' | 'optimize';

export interface PromptTexts {
  chapter: {
    opening: string;
    summariesHeader: string;
    noSummary: string;
    noSummaries: string;
    chapterHeader: string;
    emptyChapter: string;
    workspaceHeader: string;
    requestHeader: string;
  };
  conversation: {
    header: string;
    followUpHeader: string;
    closing: string;
    writer: string;
    assistant: string;
  };
  draftFormat: {
    instructions: string;
    answerExample: string;
  };
  selectionEdit: {
    opening: string;
    instructionHeader: string;
    selectedHeader: string;
    rulesHeader: string;
    rules: readonly string[];
  };
  workspace: {
    opening: string;
    outlineTextHeader: string;
    beatsHeader: string;
    charactersHeader: string;
    plotCardsHeader: string;
  };
  quickActions: Readonly<Record<QuickActionId, QuickActionText>>;
  storyMemory: {
    opening: string;
    previousHeader: string;
    noPrevious: string;
    noSummary: string;
    currentChapter: (title: string) => string;
    omitted: string;
    asks: readonly string[];
    jsonOnly: string;
    template: string;
  };
  proofreading: {
    opening: string;
    termsLine: (terms: string) => string;
    noTerms: string;
    jsonOnly: string;
    example: string;
    rulesHeader: string;
    rules: readonly string[];
    textHeader: string;
  };
  review: ReviewPromptTexts;
  naming: {
    titleRequest: (shortStory: boolean) => string;
    workingTitle: string;
    outline: string;
    characters: string;
    summaries: string;
    characterFallback: string;
    characterRequest: string;
    characterLabels: readonly [string, string, string, string, string, string, string, string, string, string, string, string];
  };
  storySearch: {
    opening: string;
    archiveHeader: string;
    noArchive: string;
    questionHeader: string;
    rulesHeader: string;
    rules: readonly string[];
    entryTitle: (position: number, title: string) => string;
    summary: string;
    outline: string;
    events: string;
    event: (character: string, type: string, event: string, impact: string) => string;
    noText: string;
  };
  /** The request put in the assistant when the writer hands it one item of the story workspace. */
  workspaceReference: {
    outline: (title: string) => string;
    character: (title: string) => string;
    plotCard: (title: string) => string;
  };
  /** The whole prompt of the settings' connection test. */
  connectionTest: string;
}

export interface ReviewPlatform {
  name: string;
  criterion: string;
}

interface ReviewPromptTexts {
  dimensions: readonly [string, string, string, string, string];
  shortStoryCompleteness: string;
  platforms: { original: readonly ReviewPlatform[]; fanfic: readonly ReviewPlatform[] };
  opening: string;
  evaluate: (shortStory: boolean) => string;
  direction: (fanfic: boolean) => string;
  fanficLine: string;
  shortStoryLine: string;
  previousHeader: string;
  noPrevious: string;
  noSummary: string;
  currentHeader: (shortStory: boolean, title: string) => string;
  wholeNote: string;
  excerptNote: string;
  omitted: string;
  scoringHeader: string;
  scoringLine: (position: number, name: string) => string;
  platformHeader: string;
  jsonOnly: string;
  placeholders: {
    totalScore: string;
    oneLine: string;
    dimensionScore: string;
    comment: string;
    strength: string;
    improvementTitle: string;
    improvementSuggestion: string;
    platformScore: string;
    fit: string;
    reason: string;
    advice: string;
    nextStep: string;
  };
}
