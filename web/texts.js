// The page's texts in English and Traditional Chinese. The language comes
// from the browser's list of languages unless the player chose one.

export const Texts = {
  en: {
    title: 'SELVARINTH',
    choose: 'How do you want to play?',
    mouse: 'Mouse',
    keyboard: 'Keyboard',
    touch: 'Touch',
    mouseHint: 'Click the picture to take the pointer; the hand follows the mouse. Escape gives the pointer back.',
    keyboardHint: 'The numeric keypad, or the number row and the letters listed under the picture.',
    touchHint: 'The cabinet\'s buttons are under the picture.',
    loading: 'Loading the game…',
    fullScreen: 'Full screen',
    language: '中文',
    languageLabel: 'Language',
    method: 'Operation',
    chooseImage: 'Game image…',
    dropHere: 'Drop a game image file here to play it',
    imageRefused: 'This game image was not taken; the game goes on with the one it had.',
    imageTaken: 'Playing the game image {name}.',
    ended: 'The game has ended. Its book-keeping is kept.',
    playAgain: 'Play again',
    sound: 'Sound',
    soundOff: 'Sound is off: the browser gave no sound output.',
    booksNotKept: 'The browser does not keep data for this page: the book-keeping is lost when it closes.',
    booksFailed: 'The book-keeping could not be stored in the browser ({error}). The game goes on and stores it with the next change.',
    warning: 'WARNING',
    close: 'OK',
    keysTitle: 'Keys',
    buttons: 'Cabinet buttons',
    keyTable: [
      ['Numpad 4 / 4', 'STOP A / BIG'],
      ['Numpad 5 / 5', 'STOP B / DOUBLE UP'],
      ['Numpad 6 / 6', 'STOP C / SMALL'],
      ['Numpad 1 2 3 / 1 2 3', 'STOP A, B, C latched (in DOUBLE UP 1 is BIG, 3 SMALL)'],
      ['Numpad . / .', 'ALL STOP'],
      ['Numpad 0 / 0', 'TAKE SCORE'],
      ['Numpad Enter / Enter', 'START'],
      ['Numpad + / =', 'BET'],
      ['F8 or O held, then F9 or I', 'Key In'],
      ['F8 or O held, then F12 or P', 'Key Out'],
      ['F1 or H held', 'key help (keyboard)'],
      ['F2 or V', 'frame picture on or off'],
      ['Escape held', 'end the game'],
    ],
    button: {
      stopA: 'STOP A\nBIG', stopB: 'STOP B\nDOUBLE UP', stopC: 'STOP C\nSMALL',
      allStop: 'ALL STOP', takeScore: 'TAKE SCORE', start: 'START', bet: 'BET',
      keyIn: 'Key In', keyOut: 'Key Out',
    },
  },
  zh: {
    title: 'SELVARINTH',
    choose: '請選擇操作方式',
    mouse: '滑鼠',
    keyboard: '鍵盤',
    touch: '觸控',
    mouseHint: '按一下畫面以使用滑鼠，手形游標隨滑鼠移動。按 Esc 可放開滑鼠。',
    keyboardHint: '使用數字鍵區，或畫面下方所列的數字列與字母鍵。',
    touchHint: '機台的按鈕在畫面下方。',
    loading: '遊戲載入中…',
    fullScreen: '全螢幕',
    language: 'English',
    languageLabel: '語言',
    method: '操作方式',
    chooseImage: '遊戲檔案…',
    dropHere: '將遊戲檔案拖放到此處即可遊玩',
    imageRefused: '無法使用這個遊戲檔案，遊戲繼續執行原來的檔案。',
    imageTaken: '正在執行遊戲檔案 {name}。',
    ended: '遊戲已結束，帳目已保存。',
    playAgain: '重新開始',
    sound: '聲音',
    soundOff: '聲音關閉：瀏覽器沒有提供聲音輸出。',
    booksNotKept: '瀏覽器不為此頁面保存資料：關閉後帳目將會遺失。',
    booksFailed: '帳目無法儲存於瀏覽器（{error}）。遊戲繼續執行，並於下次變更時再儲存。',
    warning: '警告',
    close: '確定',
    keysTitle: '按鍵',
    buttons: '機台按鈕',
    keyTable: [
      ['數字鍵 4 / 4', '停A / 大'],
      ['數字鍵 5 / 5', '停B / 比倍'],
      ['數字鍵 6 / 6', '停C / 小'],
      ['數字鍵 1 2 3 / 1 2 3', '停A、停B、停C（鎖定；比倍時 1 為大、3 為小）'],
      ['數字鍵 . / .', '全停'],
      ['數字鍵 0 / 0', '得分'],
      ['數字鍵 Enter / Enter', '開始'],
      ['數字鍵 + / =', '押'],
      ['按住 F8 或 O，再按 F9 或 I', '開分'],
      ['按住 F8 或 O，再按 F12 或 P', '洗分'],
      ['按住 F1 或 H', '按鍵說明（鍵盤）'],
      ['F2 或 V', '外框畫面開關'],
      ['按住 Esc', '結束遊戲'],
    ],
    button: {
      stopA: '停A\n大', stopB: '停B\n比倍', stopC: '停C\n小',
      allStop: '全停', takeScore: '得分', start: '開始', bet: '押',
      keyIn: '開分', keyOut: '洗分',
    },
  },
};

// 'zh' when the browser's first language is Traditional Chinese (Taiwan,
// Hong Kong, Macau, or any written Hant), else 'en', as the program takes
// its texts from the system's default language.
export function BrowserLanguage(languages) {
  const first = String(languages[0] ?? '').toLowerCase();
  return /^zh-(hant|tw|hk|mo)\b/.test(first) ? 'zh' : 'en';
}

// The language identifier the game takes: 1028 (Chinese, Taiwan) or 1033.
export function LanguageId(language) {
  return language === 'zh' ? 1028 : 1033;
}
