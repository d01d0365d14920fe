#pragma once

#include <stdexcept>

// The errors of reading and replacing files. what() is the text the user sees:
// 'Cannot open file "<path>". <reason>' and the like.
namespace wrenly {

class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EFOpenError : public EFileError {
 public:
  using EFileError::EFileError;
};

class EFCreateError : public EFileError {
 public:
  using EFileError::EFileError;
};

}  // namespace wrenly
