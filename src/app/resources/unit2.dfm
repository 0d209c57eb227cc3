object Form2: TForm2
  Left = 0
  Top = 0
  Caption = 'Form2'
  ClientHeight = 592
  ClientWidth = 728
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Image2: TImage
    Left = 607
    Top = 96
    Width = 108
    Height = 385
    Picture.Data = {@modes.png}
    Stretch = True
  end
  object Image1: TImage
    Left = 40
    Top = 96
    Width = 569
    Height = 385
    Picture.Data = {@scene.png}
    Stretch = True
  end
  object Image3: TImage
    Left = 264
    Top = 96
    Width = 145
    Height = 89
    Stretch = True
  end
  object BitBtn1: TBitBtn
    Left = 288
    Top = 520
    Width = 161
    Height = 57
    Caption = 'BitBtn1'
    TabOrder = 0
    OnClick = BitBtn1Click
  end
  object spin: TSpinEdit
    Left = 528
    Top = 520
    Width = 121
    Height = 22
    MaxValue = 0
    MinValue = 0
    TabOrder = 1
    Value = 0
  end
end
