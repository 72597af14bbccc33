// The AI layer as the other features use it: requests, keys, errors, naming and the companion's
// rescue request. The assistant, the review and the AI story search are desk panels: the composition
// root hands them to the desk, so they are not part of this surface.
export { aiErrorMessage } from './aiErrors';
export { type ApiKeyStatus, deleteAiKey, readAiKeyStatus, saveAiKey } from './aiKeys';
export { AiRequestError } from './aiFailure';
export { requestAi } from './aiRequest';
export { suggestCharacterNames } from './naming/characterNames';
export { askForNames, buildTitlePrompt, emptyTitleMaterial, titleMaterial } from './naming/namingPrompts';
export { promptTexts } from './prompts/promptTexts';
export { requestAiAction, rescueRequest } from './rescueRequest';
