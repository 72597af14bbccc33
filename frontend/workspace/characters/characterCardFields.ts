// The fields of a character card, each with its label and placeholder in both languages.
import type { CharacterFieldName } from '../../model/characterFields';

interface FieldText {
  name: Exclude<CharacterFieldName, 'role'>;
  label: [string, string];
  placeholder: [string, string];
  /** Shown only with the character fields switch on. */
  extended: boolean;
}

/** The fields under a character's name and role, in their order on the card. */
export const characterCardFields: FieldText[] = [
  { name: 'age', label: ['年龄', 'Age'], placeholder: ['年龄／生理阶段', 'Age / life stage'], extended: true },
  { name: 'identity', label: ['身份', 'Identity'], placeholder: ['职业、阵营、社会身份…', 'Occupation, faction, status…'], extended: true },
  {
    name: 'appearance',
    label: ['外貌', 'Appearance'],
    placeholder: ['五官、身形、气质、辨识特征…', 'Features, build, presence, distinctive details…'],
    extended: true,
  },
  {
    name: 'clothingStyle',
    label: ['穿衣风格', 'Clothing style'],
    placeholder: ['常见服饰、颜色、配件、场合变化…', 'Usual outfits, colors, accessories, changes by occasion…'],
    extended: true,
  },
  { name: 'traits', label: ['性格与特征', 'Traits'], placeholder: ['外冷内热、谨慎、害怕失去…', 'Reserved, careful, afraid of loss…'], extended: false },
  {
    name: 'motivation',
    label: ['目标与动机', 'Goals & motivation'],
    placeholder: ['此刻想得到什么？为什么必须得到？', 'What do they want now, and why does it matter?'],
    extended: true,
  },
  {
    name: 'relationships',
    label: ['人物关系', 'Relationships'],
    placeholder: ['与谁是什么关系，目前处于什么状态…', 'Who are they connected to, and how?'],
    extended: false,
  },
  { name: 'notes', label: ['补充笔记', 'Notes'], placeholder: ['秘密、成长弧、口头禅…', 'Secret, arc, voice…'], extended: false },
];
